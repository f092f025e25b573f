import { describe, expect, it } from 'vitest';
import {
  editedKey,
  IDLE,
  listModeStep,
  type ListEvent,
  type ListFollowUp,
  type ListMode,
} from './list-mode';

const editing = (key: string): ListMode => ({ type: 'editing', key });
const waiting = (request: number, previous: number | null = 0): ListMode => ({
  type: 'creating',
  step: 'waiting',
  request,
  previous,
});
const titling = (key: string, previous: number | null = 0): ListMode => ({
  type: 'creating',
  step: 'titling',
  key,
  previous,
});
const dragging = (key: string): ListMode => ({ type: 'dragging', key });

const startEdit = (key: string): ListEvent => ({ type: 'edit-started', key });
const endEdit = (key: string, outcome: 'confirmed' | 'cancelled'): ListEvent => ({
  type: 'edit-ended',
  key,
  outcome,
});
const request = (number: number, previous: number | null = 0): ListEvent => ({
  type: 'creation-requested',
  request: number,
  previous,
});
const answer = (number: number, key: string | null): ListEvent => ({
  type: 'creation-answered',
  request: number,
  key,
});
const rows = (before: string[], keys: string[]): ListEvent => ({
  type: 'rows-changed',
  before,
  keys,
});
const dragStart = (key: string): ListEvent => ({ type: 'drag-started', key });
const dragEnd: ListEvent = { type: 'drag-ended' };

const select = (key: string): ListFollowUp => ({ type: 'select', key });

describe('listModeStep', () => {
  it.each<[string, ListMode, ListEvent, ListMode, ListFollowUp[]]>([
    // Editing a row in place.
    ['Enter on a row edits it', IDLE, startEdit('a'), editing('a'), []],
    ['confirming selects the row', editing('a'), endEdit('a', 'confirmed'), IDLE, [select('a')]],
    [
      'Escape on a row that was there before keeps it',
      editing('a'),
      endEdit('a', 'cancelled'),
      IDLE,
      [select('a')],
    ],
    [
      'a second edit waits for the first field to end itself',
      editing('a'),
      startEdit('b'),
      editing('a'),
      [],
    ],
    [
      'the end of an edit already left changes nothing',
      editing('a'),
      endEdit('b', 'confirmed'),
      editing('a'),
      [],
    ],

    // Creating with Ctrl+N.
    ['Ctrl+N waits for the new id', IDLE, request(1, 2), waiting(1, 2), []],
    ['the answer opens the new row', waiting(1, 2), answer(1, 'n'), titling('n', 2), []],
    ['no task made: back to idle', waiting(1), answer(1, null), IDLE, []],
    [
      'Escape on the empty new row abandons it and gives the selection back',
      titling('n', 2),
      endEdit('n', 'cancelled'),
      IDLE,
      [{ type: 'abandon', key: 'n', previous: 2 }],
    ],
    ['Enter on the new row keeps it', titling('n'), endEdit('n', 'confirmed'), IDLE, [select('n')]],
    [
      'a new task from the New Task command opens for its first edit',
      IDLE,
      { type: 'draft-opened', key: 'n', previous: null },
      titling('n', null),
      [],
    ],
    [
      'the command’s new task does not take over an edit',
      editing('a'),
      { type: 'draft-opened', key: 'n', previous: 0 },
      editing('a'),
      [],
    ],
    ['Ctrl+N does not create under an edit', titling('n'), request(2), titling('n'), []],

    // The user moved on before the answer came.
    ['editing another row gives up the wait', waiting(1), startEdit('b'), editing('b'), []],
    [
      'an answer after an edit started leaves the edit',
      editing('b'),
      answer(1, 'n'),
      editing('b'),
      [],
    ],
    ['Ctrl+N again waits for the newer answer', waiting(1), request(2), waiting(2), []],
    ['the older answer is not the one waited for', waiting(2), answer(1, 'n'), waiting(2), []],
    ['a drag gives up the wait', waiting(1), dragStart('a'), dragging('a'), []],
    ['an answer during the drag is ignored', dragging('a'), answer(1, 'n'), dragging('a'), []],

    // Dragging.
    ['a drag from idle', IDLE, dragStart('a'), dragging('a'), []],
    ['the drop ends it', dragging('a'), dragEnd, IDLE, []],
    [
      'a drag starting while editing leaves the edit and its text',
      editing('a'),
      dragStart('b'),
      editing('a'),
      [],
    ],
    ['a drag ending under an edit leaves it', editing('a'), dragEnd, editing('a'), []],
    ['no edit starts under a drag', dragging('a'), startEdit('b'), dragging('a'), []],
    ['no creation starts under a drag', dragging('a'), request(1), dragging('a'), []],

    // Rows changed by an outside edit.
    ['the edited row removed ends the edit', editing('a'), rows(['a', 'b'], ['b']), IDLE, []],
    [
      'the edited row moved keeps the edit',
      editing('a'),
      rows(['a', 'b'], ['b', 'a']),
      editing('a'),
      [],
    ],
    [
      'a new row not shown yet keeps its edit',
      titling('n'),
      rows(['a'], ['a', 'b']),
      titling('n'),
      [],
    ],
    [
      'a new row removed once shown ends its edit, nothing left to abandon',
      titling('n'),
      rows(['a', 'n'], ['a']),
      IDLE,
      [],
    ],
  ])('%s', (_case, mode, event, next, followUps) => {
    expect(listModeStep(mode, event)).toEqual({ mode: next, followUps });
  });

  it('a step that changes nothing keeps the same mode object', () => {
    const mode = editing('a');
    expect(listModeStep(mode, startEdit('a')).mode).toBe(mode);
    expect(listModeStep(IDLE, dragEnd).mode).toBe(IDLE);
  });
});

describe('editedKey', () => {
  it.each<[ListMode, string | null]>([
    [IDLE, null],
    [editing('a'), 'a'],
    [waiting(1), null],
    [titling('n'), 'n'],
    [dragging('a'), null],
  ])('%j edits %s', (mode, key) => {
    expect(editedKey(mode)).toBe(key);
  });
});
