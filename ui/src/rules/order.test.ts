import { describe, expect, it } from 'vitest';
import {
  arrayMove,
  insertAt,
  mergeStoredIds,
  mergeStoredOrder,
  moveBetweenLists,
  placeNewId,
  reorderByDrop,
  reorderByStep,
} from './order';

const tasks = (...ids: string[]) => ids.map((id) => ({ id }));

describe('mergeStoredOrder', () => {
  it.each([
    ['nothing stored keeps the base order', ['a', 'b', 'c'], null, ['a', 'b', 'c']],
    ['stored first, then the rest in base order', ['a', 'b', 'c'], ['b', 'a'], ['b', 'a', 'c']],
    ['gone ids are ignored', ['a', 'c'], ['x', 'c', 'b'], ['c', 'a']],
    ['an empty stored list is still a stored list', ['a', 'b'], [], ['a', 'b']],
    ['a repeated stored id shows once', ['a', 'b'], ['b', 'b', 'a'], ['b', 'a']],
  ])('%s', (_case, members, stored, expected) => {
    expect(mergeStoredOrder(tasks(...members), stored).map((task) => task.id)).toEqual(expected);
  });

  it('keeps heading entries that pass the filter, wherever they stand', () => {
    const keep = (key: string) => key.startsWith('heading:');
    expect(mergeStoredIds(['a', 'b', 'c'], ['heading:h1', 'c', 'heading:h2'], keep)).toEqual([
      'heading:h1',
      'c',
      'heading:h2',
      'a',
      'b',
    ]);
    expect(mergeStoredIds(['a'], ['heading:h1', 'a'])).toEqual(['a']);
  });

  it('the stored inbox example: [b, a] over a, b, c, then c dragged above a', () => {
    const shown = mergeStoredIds(['a', 'b', 'c'], ['b', 'a']);
    expect(shown).toEqual(['b', 'a', 'c']);
    expect(reorderByDrop(shown, 'c', 'a')).toEqual(['b', 'c', 'a']);
  });
});

describe('reordering within a list', () => {
  it.each([
    ['down lands after the target', 'a', 'c', ['b', 'c', 'a', 'd']],
    ['up lands before the target', 'd', 'b', ['a', 'd', 'b', 'c']],
    ['onto itself stores nothing', 'b', 'b', null],
    ['an unknown target stores nothing', 'b', 'x', null],
  ])('drop: %s', (_case, dragged, target, expected) => {
    expect(reorderByDrop(['a', 'b', 'c', 'd'], dragged, target)).toEqual(expected);
  });

  it.each([
    ['a', 1, ['b', 'a', 'c']],
    ['c', -1, ['a', 'c', 'b']],
    ['a', -1, null],
    ['c', 1, null],
  ] as const)('step: %s by %d', (key, step, expected) => {
    expect(reorderByStep(['a', 'b', 'c'], key, step)).toEqual(expected);
  });

  it('arrayMove ignores indexes outside the list', () => {
    expect(arrayMove(['a', 'b'], 0, 5)).toEqual(['a', 'b']);
  });
});

describe('placing a new task', () => {
  it.each([
    ['after a shown item', 'a', ['a', 'n', 'b']],
    ['at the end without an item', null, ['a', 'b', 'n']],
    ['at the end when the item is not shown', 'gone', ['a', 'b', 'n']],
  ])('%s', (_case, after, expected) => {
    expect(placeNewId(['a', 'b'], 'n', after)).toEqual(expected);
  });

  it('does not list the new id twice when the cache already shows it', () => {
    expect(placeNewId(['a', 'b', 'n'], 'n', 'a')).toEqual(['a', 'n', 'b']);
  });
});

describe('moving between lists', () => {
  it.each([
    ['before the task it was dropped on', 'y', ['x', 't', 'y']],
    ['at the end when dropped on the empty area', null, ['x', 'y', 't']],
    ['at the end when the drop target is not a task of the list', 'heading:h', ['x', 'y', 't']],
  ])('%s', (_case, before, target) => {
    expect(moveBetweenLists(['a', 't', 'b'], ['x', 'y'], 't', before)).toEqual({
      source: ['a', 'b'],
      target,
    });
  });

  it('insertAt clamps the index and drops an earlier copy', () => {
    expect(insertAt(['a', 'b'], 'n', 1)).toEqual(['a', 'n', 'b']);
    expect(insertAt(['a', 'b'], 'n', 9)).toEqual(['a', 'b', 'n']);
    expect(insertAt(['n', 'a'], 'n')).toEqual(['a', 'n']);
  });
});
