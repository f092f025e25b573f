import { describe, expect, it } from 'vitest';
import { FieldSync } from './field-sync';

/** Types a text and sends it, as the title field does per keystroke. */
function type(sync: FieldSync, text: string) {
  expect(sync.edit(text)).toBe(true);
  sync.sent(text);
}

describe('a synced field and outside edits', () => {
  it('ignores the cache showing its own writes, optimistic or confirmed, in any order', () => {
    const sync = new FieldSync('Buy');
    type(sync, 'Buy m');
    type(sync, 'Buy mi');
    expect(sync.observe('Buy m')).toEqual({ kind: 'none' });
    sync.confirmed('Buy m');
    expect(sync.observe('Buy mi')).toEqual({ kind: 'none' });
    sync.confirmed('Buy mi');
    // A fetch answered late still shows an earlier write of ours.
    expect(sync.observe('Buy m')).toEqual({ kind: 'none' });
    expect(sync.local).toBe('Buy mi');
  });

  it('takes an outside text over when the user typed nothing since the last save', () => {
    const sync = new FieldSync('Old notes');
    expect(sync.observe('Notes from the phone')).toEqual({
      kind: 'take',
      text: 'Notes from the phone',
    });
    type(sync, 'Notes from the phone!');
    sync.confirmed('Notes from the phone!');
    expect(sync.observe('Edited elsewhere')).toEqual({ kind: 'take', text: 'Edited elsewhere' });
    expect(sync.local).toBe('Edited elsewhere');
  });

  it.each([
    ['typed but not yet reported', (sync: FieldSync) => sync.edit('Mine')],
    ['sent but not yet written', (sync: FieldSync) => type(sync, 'Mine')],
  ])('keeps the user text and holds writes when both changed (%s)', (_case, userTypes) => {
    const sync = new FieldSync('Base');
    userTypes(sync);
    expect(sync.observe('Theirs')).toEqual({ kind: 'conflict', outside: 'Theirs' });
    expect(sync.local).toBe('Mine');
    expect(sync.held).toBe(true);
    // The same text reported again (a pending report) is not the user's answer.
    expect(sync.edit('Mine')).toBe(false);
    // Typing on is: the user goes on with their text.
    expect(sync.edit('Mine, more')).toBe(true);
    expect(sync.held).toBe(false);
  });

  it('lets the user choose either side after a collision', () => {
    const mine = new FieldSync('Base');
    mine.edit('Mine');
    mine.observe('Theirs');
    expect(mine.keepLocal()).toBe('Mine');
    expect(mine.held).toBe(false);

    const theirs = new FieldSync('Base');
    theirs.edit('Mine');
    theirs.observe('Theirs');
    theirs.replace('Theirs');
    expect(theirs.local).toBe('Theirs');
    expect(theirs.observe('Theirs')).toEqual({ kind: 'none' });
  });

  it('counts a failed write as not written', () => {
    const sync = new FieldSync('Base');
    type(sync, 'Mine');
    sync.failed('Mine');
    // The cache rolled back to the base; the user's text is still unsaved.
    expect(sync.observe('Base')).toEqual({ kind: 'none' });
    expect(sync.observe('Theirs')).toEqual({ kind: 'conflict', outside: 'Theirs' });
  });
});
