import { describe, expect, it } from 'vitest';
import { createInOrder } from './view-create';

describe('createInOrder', () => {
  it('places the new id after the given key in the order shown once created', async () => {
    let shown = ['a', 'b'];
    const stored: string[][] = [];
    const handler = createInOrder({
      create: async () => {
        shown = [...shown, 'n']; // the cache appends the created task
        return 'n';
      },
      shownIds: () => shown,
      store: (ids) => stored.push(ids),
    });
    expect(await handler('a')).toBe('n');
    expect(stored).toEqual([['a', 'n', 'b']]);
  });

  it('stores nothing when creation yields no id', async () => {
    const stored: string[][] = [];
    const handler = createInOrder({
      create: async () => null,
      shownIds: () => ['a'],
      store: (ids) => stored.push(ids),
    });
    expect(await handler(null)).toBeNull();
    expect(stored).toEqual([]);
  });
});
