import { describe, expect, it } from 'vitest';
import { FieldSync, sameBodyReadBack } from './field-sync';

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
    ['reported but not yet sent', (sync: FieldSync) => sync.edit('Mine')],
    ['sent but not yet written', (sync: FieldSync) => type(sync, 'Mine')],
  ])('keeps the user text and holds writes when both changed (%s)', (_case, userTypes) => {
    const sync = new FieldSync('Base');
    userTypes(sync);
    expect(sync.observe('Theirs')).toEqual({ kind: 'conflict', outside: 'Theirs' });
    expect(sync.local).toBe('Mine');
    expect(sync.held).toBe(true);
    // Typing on is the user's answer: they go on with their text.
    expect(sync.edit('Mine, more')).toBe(true);
    expect(sync.held).toBe(false);
  });

  it('counts typing the editor has not reported yet, and holds its late report', () => {
    const sync = new FieldSync('Base');
    sync.touch();
    expect(sync.observe('Theirs')).toEqual({ kind: 'conflict', outside: 'Theirs' });
    // The pause ends: the report holds what was typed before the collision.
    expect(sync.edit('Base, mine', false)).toBe(false);
    expect(sync.local).toBe('Base, mine');
    sync.touch();
    expect(sync.edit('Base, mine!', false)).toBe(true);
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

  it('expects the file to hold the last text sent, or the last one it knows', () => {
    const sync = new FieldSync('Base');
    expect(sync.expected).toBe('Base');
    sync.sent('A');
    sync.sent('AB');
    expect(sync.expected).toBe('AB');
    sync.confirmed('A');
    expect(sync.expected).toBe('AB');
    sync.failed('AB');
    expect(sync.expected).toBe('A');
    // After a collision the file holds the outside text; a write must start from it.
    type(sync, 'Mine');
    expect(sync.observe('Theirs').kind).toBe('conflict');
    expect(sync.expected).toBe('Theirs');
  });
});

describe('a body field and what reading it back drops', () => {
  it('takes its own write read back without end lines or carriage returns for itself', () => {
    const sync = new FieldSync('Notes', sameBodyReadBack);
    type(sync, 'Notes\n');
    sync.confirmed('Notes\n');
    // The write's answer holds the body as the file reads: the typed line break is still
    // the user's, not an outside text to take over.
    expect(sync.observe('Notes')).toEqual({ kind: 'none' });
    type(sync, 'Notes\r\n\r\nMore\n\n');
    sync.confirmed('Notes\r\n\r\nMore\n\n');
    expect(sync.observe('Notes\n\nMore')).toEqual({ kind: 'none' });
    expect(sync.local).toBe('Notes\r\n\r\nMore\n\n');
  });

  it('still takes a real outside change over', () => {
    const sync = new FieldSync('Notes', sameBodyReadBack);
    type(sync, 'Notes\n');
    sync.confirmed('Notes\n');
    expect(sync.observe('Notes from elsewhere')).toEqual({
      kind: 'take',
      text: 'Notes from elsewhere',
    });
  });
});
