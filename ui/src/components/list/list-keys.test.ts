import { describe, expect, it } from 'vitest';
import { listKeyCommand, type KeyPress, type ListKeyState } from './list-keys';

const key = (name: string, mods: Partial<KeyPress> = {}): KeyPress => ({
  key: name,
  primary: false,
  shift: false,
  alt: false,
  ...mods,
});
const state = (
  selectedIndex: number | null,
  selectedType: ListKeyState['selectedType'] = 'task',
) => ({
  count: 3,
  selectedIndex,
  selectedType: selectedIndex === null ? null : selectedType,
});

describe('listKeyCommand', () => {
  it.each([
    [
      'Down with none selected takes the first',
      key('ArrowDown'),
      state(null),
      { type: 'select', index: 0 },
    ],
    [
      'Up with none selected takes the last',
      key('ArrowUp'),
      state(null),
      { type: 'select', index: 2 },
    ],
    ['Down on the last stays', key('ArrowDown'), state(2), { type: 'select', index: 2 }],
    [
      'Ctrl+Down moves the task',
      key('ArrowDown', { primary: true }),
      state(1),
      { type: 'reorder', step: 1 },
    ],
    [
      'Ctrl+Up with none selected does nothing',
      key('ArrowUp', { primary: true }),
      state(null),
      null,
    ],
    [
      'Ctrl+Shift+Down moves to the next list',
      key('ArrowDown', { primary: true, shift: true }),
      state(0),
      { type: 'move-to-list', direction: 1 },
    ],
    [
      'Ctrl+Shift+Up on a heading does nothing',
      key('ArrowUp', { primary: true, shift: true }),
      state(0, 'heading'),
      null,
    ],
    ['Enter edits', key('Enter'), state(0), { type: 'edit' }],
    ['Enter with none selected does nothing', key('Enter'), state(null), null],
    ['Escape clears', key('Escape'), state(1), { type: 'clear' }],
    ['Space toggles a task', key(' '), state(1), { type: 'toggle' }],
    ['Space on a heading does nothing', key(' '), state(1, 'heading'), null],
    [
      'Backspace deletes a heading',
      key('Backspace'),
      state(1, 'heading'),
      { type: 'delete-heading' },
    ],
    ['Delete on a task does nothing', key('Delete'), state(1), null],
    ['Ctrl+N creates', key('n', { primary: true }), state(null), { type: 'create' }],
    ['Ctrl+Shift+N is not ours', key('N', { primary: true, shift: true }), state(null), null],
    ['Alt+Down is not ours', key('ArrowDown', { alt: true }), state(0), null],
    ['Home takes the first', key('Home'), state(2), { type: 'select', index: 0 }],
  ])('%s', (_case, press, current, expected) => {
    expect(listKeyCommand(press, current)).toEqual(expected);
  });

  it('arrows do nothing in an empty list', () => {
    expect(
      listKeyCommand(key('ArrowDown'), { count: 0, selectedIndex: null, selectedType: null }),
    ).toBeNull();
  });
});
