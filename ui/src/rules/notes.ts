/** The notes of an area or project: its description and its body, each when not blank. */
export function notesText(description: string | null | undefined, body: string | null | undefined) {
  return [description, body].filter((part) => part != null && part.trim() !== '').join('\n');
}

/** Text lines a collapsed preview takes; the view clips what they render to two lines. */
const PREVIEW_LINES = 6;

/**
 * What collapsed notes show, as Markdown for the viewer: the notes without their headings,
 * from the first text line on, up to six text lines. Blank lines between them stay (one of
 * each run), so paragraphs, lists and tables render as they do in the opened notes.
 */
export function notesPreview(text: string): string {
  const kept: string[] = [];
  let count = 0;
  for (const raw of text.split(/\r?\n/)) {
    const line = raw.trimEnd();
    if (line.trimStart().startsWith('#')) continue;
    if (line.trim() === '') {
      if (kept.length > 0 && kept.at(-1) !== '') kept.push('');
      continue;
    }
    if (count === PREVIEW_LINES) break;
    kept.push(line);
    count += 1;
  }
  while (kept.at(-1) === '') kept.pop();
  return kept.join('\n');
}
