/** The notes of an area or project: its description and its body, each when not blank. */
export function notesText(description: string | null | undefined, body: string | null | undefined) {
  return [description, body].filter((part) => part != null && part.trim() !== '').join('\n');
}

/**
 * What collapsed notes show: the first two lines that are neither blank nor a Markdown
 * heading, joined by a space.
 */
export function notesPreview(text: string): string {
  return text
    .split(/\r?\n/)
    .map((line) => line.trim())
    .filter((line) => line !== '' && !line.startsWith('#'))
    .slice(0, 2)
    .join(' ');
}
