import { describe, expect, it } from 'vitest';
import type { DragData } from '../../rules/drag-ids';
import { gapFor, resolveDrop, type DropRules } from './list-drop';

const task = (taskId: string, list: string): DragData => ({
  type: 'task',
  taskId,
  projectId: list,
});
const heading = (headingId: string, list: string): DragData => ({
  type: 'heading',
  headingId,
  containerId: list,
});
const empty = (list: string): DragData => ({ type: 'empty-project', containerId: list });

const rules = (overrides: Partial<DropRules> = {}): DropRules => ({
  keysOf: (list) =>
    ({ A: ['a1', 'a2', 'a3'], B: ['b1', 'b2'], T: ['heading:h', 't1', 't2'] })[list],
  reordersItems: (list) => list === 'T',
  canDropInContainer: () => true,
  ...overrides,
});

describe('resolveDrop', () => {
  it.each([
    [
      'on a task of another list: before it',
      task('a1', 'A'),
      task('b2', 'B'),
      { type: 'move', taskId: 'a1', from: 'A', to: 'B', overTaskId: 'b2' },
    ],
    [
      'on an empty list: at its end',
      task('a1', 'A'),
      empty('C'),
      { type: 'move', taskId: 'a1', from: 'A', to: 'C', overTaskId: null },
    ],
    [
      'on a heading of another list: at its end',
      task('a1', 'A'),
      heading('h', 'T'),
      { type: 'move', taskId: 'a1', from: 'A', to: 'T', overTaskId: null },
    ],
    [
      'within its list: array move',
      task('a1', 'A'),
      task('a3', 'A'),
      { type: 'reorder-tasks', listId: 'A', taskId: 'a1', keys: ['a2', 'a3', 'a1'] },
    ],
    ['on itself: nothing', task('a1', 'A'), task('a1', 'A'), { type: 'none' }],
    ['on its own empty area: nothing', task('a1', 'A'), empty('A'), { type: 'none' }],
    ['nowhere: nothing', task('a1', 'A'), null, { type: 'none' }],
    [
      'within a list with headings: by item keys',
      task('t2', 'T'),
      heading('h', 'T'),
      { type: 'reorder-items', listId: 'T', dragged: 't2', target: 'heading:h' },
    ],
    [
      'a heading within its list',
      heading('h', 'T'),
      task('t2', 'T'),
      { type: 'reorder-items', listId: 'T', dragged: 'heading:h', target: 't2' },
    ],
    ['a heading onto another list: nothing', heading('h', 'T'), task('a1', 'A'), { type: 'none' }],
  ])('%s', (_case, active, over, expected) => {
    expect(resolveDrop(active, over, rules())).toEqual(expected);
  });

  it('refuses lists the view does not accept', () => {
    const only = rules({ canDropInContainer: (list) => list === 'T' });
    expect(resolveDrop(task('a1', 'A'), task('b1', 'B'), only)).toEqual({ type: 'none' });
    expect(gapFor(task('a1', 'A'), task('b1', 'B'), only.canDropInContainer)).toBeNull();
  });
});

describe('gapFor', () => {
  const all = () => true;
  it.each([
    [
      'before the hovered task of another list',
      task('a1', 'A'),
      task('b2', 'B'),
      { listId: 'B', beforeKey: 'b2' },
    ],
    [
      'at the end over a heading',
      task('a1', 'A'),
      heading('h', 'T'),
      { listId: 'T', beforeKey: null },
    ],
    [
      'at the end over an empty list',
      task('a1', 'A'),
      empty('C'),
      { listId: 'C', beforeKey: null },
    ],
    ['none over its own list', task('a1', 'A'), task('a2', 'A'), null],
    ['none for a dragged heading', heading('h', 'T'), task('b1', 'B'), null],
  ])('%s', (_case, active, over, expected) => {
    expect(gapFor(active, over, all)).toEqual(expected);
  });
});
