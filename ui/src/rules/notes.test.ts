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

  it.each([
    [
      'skips headings and keeps one blank line between blocks',
      '# Focus\n\nShip the billing move.\r\n## Later\n\n\n- Hire two engineers.\n- More',
      'Ship the billing move.\n\n- Hire two engineers.\n- More',
    ],
    ['is empty for headings alone', '## Only a heading\n\n', ''],
    [
      'keeps a table whole within its six lines',
      'Intro\n\n| A | B |\n| --- | --- |\n| 1 | 2 |',
      'Intro\n\n| A | B |\n| --- | --- |\n| 1 | 2 |',
    ],
    ['stops after six text lines', 'a\nb\nc\nd\ne\nf\ng\nh', 'a\nb\nc\nd\ne\nf'],
  ])('the preview %s', (_, notes, expected) => {
    expect(notesPreview(notes)).toBe(expected);
  });
});
