import { describe, expect, it } from 'vitest';
import type { TaskStatus } from '../../platform';
import { boardKey, type BoardLayout } from './board-keys';

// ready: a1 a2 (lane A), b1 (lane B); in-progress: collapsed, empty; blocked: b2 (lane B).
const CARDS: Partial<Record<TaskStatus, { taskId: string; laneId: string }[]>> = {
  ready: [
    { taskId: 'a1', laneId: 'A' },
    { taskId: 'a2', laneId: 'A' },
    { taskId: 'b1', laneId: 'B' },
  ],
  blocked: [{ taskId: 'b2', laneId: 'B' }],
};
const layout: BoardLayout = {
  statuses: ['ready', 'in-progress', 'blocked'],
  collapsed: new Set<TaskStatus>(['in-progress']),
  cards: (status) => CARDS[status] ?? [],
  lanes: () => ['A', 'B'],
};
const press = (key: string, mod = false, shift = false, taskId = 'a2', laneId = 'A') =>
  boardKey({ key, mod, shift }, layout, taskId, { status: 'ready', laneId });

describe('board keys', () => {
  it('moves the focus with plain arrows, skipping collapsed and empty columns', () => {
    expect(press('ArrowDown')).toEqual({ kind: 'focus', taskId: 'b1' });
    expect(press('ArrowUp')).toEqual({ kind: 'focus', taskId: 'a1' });
    expect(press('ArrowRight')).toEqual({ kind: 'focus', taskId: 'b2' });
    expect(press('ArrowLeft')).toBeNull();
    expect(press('ArrowUp', false, false, 'a1')).toBeNull();
  });

  it('moves the card to the next column, opening a collapsed one', () => {
    expect(press('ArrowRight', true)).toEqual({
      kind: 'drop',
      target: { kind: 'column', status: 'in-progress' },
      expand: 'in-progress',
    });
    expect(press('ArrowLeft', true)).toBeNull();
  });

  it('reorders within the lane only', () => {
    expect(press('ArrowUp', true)).toEqual({
      kind: 'drop',
      target: { kind: 'card', taskId: 'a1', status: 'ready', laneId: 'A' },
      expand: null,
    });
    // a2 is the last card of lane A: b1 below it is in another lane.
    expect(press('ArrowDown', true)).toBeNull();
  });

  it('moves the card to the lane above or below', () => {
    expect(press('ArrowDown', true, true)).toEqual({
      kind: 'drop',
      target: { kind: 'lane', status: 'ready', laneId: 'B' },
      expand: null,
    });
    expect(press('ArrowUp', true, true)).toBeNull();
    expect(
      boardKey({ key: 'ArrowDown', mod: true, shift: true }, { ...layout, lanes: null }, 'a2', {
        status: 'ready',
      }),
    ).toBeNull();
  });

  it('leaves other keys alone', () => {
    expect(press('Enter')).toBeNull();
    expect(press(' ', true)).toBeNull();
  });
});
