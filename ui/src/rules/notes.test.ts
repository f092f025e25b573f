import { describe, expect, it } from 'vitest';
import { notesPreview, notesText } from './notes';

describe('notes', () => {
  it.each([
    [null, '', ''],
    ['  ', '\n', ''],
    ['Short summary.', '', 'Short summary.'],
    [null, 'Body only', 'Body only'],
    ['Summary', 'Body', 'Summary\nBody'],
  ])('joins description %j and body %j', (description, body, expected) => {
    expect(notesText(description, body)).toBe(expected);
  });

  it('previews the first two text lines, skipping headings and blank lines', () => {
    expect(
      notesPreview('# Focus\n\nShip the billing move.\r\n## Later\nHire two engineers.\nMore'),
    ).toBe('Ship the billing move. Hire two engineers.');
    expect(notesPreview('## Only a heading')).toBe('');
  });
});
