import { describe, expect, it } from 'vitest';
import type { TaskStatus } from '../../platform';
import { makeTask } from '../../test-support/records';
import { planDrop, type DropInput } from './board-drop';
import { mergeLaneReorder } from './lane-order';

// A swimlane board: lanes A and B (projects) and the loose lane; the "ready" column holds
// a1 and a2 in lane A, b1 in lane B; "blocked" holds b2 in lane B.
const COLUMNS: Partial<Record<TaskStatus, string[]>> = {
  ready: ['a1', 'a2', 'b1'],
  blocked: ['b2'],
};
const onSwimlanes = (input: Pick<DropInput, 'taskId' | 'source' | 'target'>) =>
  planDrop({
    ...input,
    hasLanes: true,
    canChangeLane: true,
    columnTaskIds: (status) => COLUMNS[status] ?? [],
  });

describe('planDrop on a swimlane board', () => {
  it('changes lane first, then status, in one drop', () => {
    expect(
      onSwimlanes({
        taskId: 'a1',
        source: { status: 'ready', laneId: 'A' },
        target: { kind: 'card', taskId: 'b2', status: 'blocked', laneId: 'B' },
      }),
    ).toEqual([
      { type: 'lane', taskId: 'a1', laneId: 'B' },
      { type: 'status', taskId: 'a1', status: 'blocked' },
    ]);
  });

  it('changes only the lane for a card dropped in its own column but another lane', () => {
    expect(
      onSwimlanes({
        taskId: 'a1',
        source: { status: 'ready', laneId: 'A' },
        target: { kind: 'card', taskId: 'b1', status: 'ready', laneId: 'B' },
      }),
    ).toEqual([{ type: 'lane', taskId: 'a1', laneId: 'B' }]);
  });

  it('moves into an empty lane, and reorders within its own lane', () => {
    expect(
      onSwimlanes({
        taskId: 'b1',
        source: { status: 'ready', laneId: 'B' },
        target: { kind: 'lane', status: 'ready', laneId: '__loose-tasks__' },
      }),
    ).toEqual([{ type: 'lane', taskId: 'b1', laneId: '__loose-tasks__' }]);
    expect(
      onSwimlanes({
        taskId: 'a2',
        source: { status: 'ready', laneId: 'A' },
        target: { kind: 'card', taskId: 'a1', status: 'ready', laneId: 'A' },
      }),
    ).toEqual([{ type: 'reorder', status: 'ready', taskIds: ['a2', 'a1', 'b1'], laneId: 'A' }]);
  });

  it('does nothing without a target or on itself', () => {
    const source = { status: 'ready' as const, laneId: 'A' };
    expect(onSwimlanes({ taskId: 'a1', source, target: null })).toEqual([]);
    expect(
      onSwimlanes({
        taskId: 'a1',
        source,
        target: { kind: 'card', taskId: 'a1', status: 'ready', laneId: 'A' },
      }),
    ).toEqual([]);
  });
});

describe('planDrop on a plain board', () => {
  const onKanban = (input: Pick<DropInput, 'taskId' | 'source' | 'target'>) =>
    planDrop({
      ...input,
      hasLanes: false,
      canChangeLane: false,
      columnTaskIds: () => ['t1', 't2', 't3'],
    });

  it.each([
    // Dropping on the empty "blocked" column sets the status and nothing else.
    [{ kind: 'column', status: 'blocked' }, [{ type: 'status', taskId: 't1', status: 'blocked' }]],
    [
      { kind: 'card', taskId: 'x', status: 'done' },
      [{ type: 'status', taskId: 't1', status: 'done' }],
    ],
    // Moving down lands after the target.
    [
      { kind: 'card', taskId: 't3', status: 'ready' },
      [{ type: 'reorder', status: 'ready', taskIds: ['t2', 't3', 't1'], laneId: undefined }],
    ],
    // Its own column's empty area changes nothing.
    [{ kind: 'column', status: 'ready' }, []],
  ] as const)('drop on %j', (target, actions) => {
    expect(onKanban({ taskId: 't1', source: { status: 'ready' }, target })).toEqual(actions);
  });
});

describe('mergeLaneReorder', () => {
  const task = (id: string) => makeTask({ id });
  const ids = (tasks: { id: string }[]) => tasks.map((one) => one.id);

  it('puts the reordered tasks into their old slots and leaves the others in place', () => {
    // The lane holds r1 d1 r2 d2 r3 (r = ready, d = done); the ready ones become r3 r1 r2.
    const lane = ['r1', 'd1', 'r2', 'd2', 'r3'].map(task);
    expect(ids(mergeLaneReorder(lane, ['r3', 'r1', 'r2'].map(task)))).toEqual([
      'r3',
      'd1',
      'r1',
      'd2',
      'r2',
    ]);
  });

  it('appends reordered tasks the lane list does not hold yet', () => {
    const lane = ['r1', 'd1'].map(task);
    expect(ids(mergeLaneReorder(lane, ['n1', 'r1'].map(task)))).toEqual(['n1', 'd1', 'r1']);
  });
});
