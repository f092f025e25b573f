/**
 * How a task or project names the project or area it belongs to. A reference is normally a
 * wiki link ("[[Work]]"), possibly with an alias or heading ("[[Work|Job]]", "[[Work#Q1]]"),
 * or a bare title; links written by other tools may name a file ("[[areas/Work]]",
 * "Work.md"). Titles compare exactly, so "Home" never takes in "Home Renovation".
 */

/**
 * The text a reference names: trimmed; for a wiki link the inner text cut at the first "|"
 * and then at the first "#", trimmed. An empty inner text falls back to the whole text.
 */
export function unwrapReference(reference: string): string {
  const trimmed = reference.trim();
  if (!trimmed.startsWith('[[') || !trimmed.endsWith(']]')) return trimmed;
  let inner = trimmed.slice(2, -2);
  const bar = inner.indexOf('|');
  if (bar >= 0) inner = inner.slice(0, bar);
  const hash = inner.indexOf('#');
  if (hash >= 0) inner = inner.slice(0, hash);
  inner = inner.trim();
  return inner === '' ? trimmed : inner;
}

/** The last path segment without ".md", or null when the text is not path-like. */
function fileTitle(unwrapped: string): string | null {
  const segments = unwrapped.split(/[/\\]/);
  const last = segments[segments.length - 1]!.trim();
  const withoutExtension = last.endsWith('.md') ? last.slice(0, -3).trim() : last;
  if (segments.length === 1 && withoutExtension === last) return null;
  return withoutExtension === '' ? null : withoutExtension;
}

/** Whether a reference names the entity with this title. */
export function refersTo(reference: string | null | undefined, title: string): boolean {
  if (!reference) return false;
  const unwrapped = unwrapReference(reference);
  // A title may itself hold a "/", so the whole text is tried before the file name.
  return unwrapped === title || fileTitle(unwrapped) === title;
}

const NO_TITLES: readonly string[] = [];

/**
 * Every title a reference names under `refersTo`: its unwrapped text and, when that is
 * path-like, the file's title as well. Indexes of a large vault look each reference up by
 * these instead of testing every entity.
 */
export function referencedTitles(reference: string | null | undefined): readonly string[] {
  if (!reference) return NO_TITLES;
  let titles = titlesByReference.get(reference);
  if (!titles) {
    const unwrapped = unwrapReference(reference);
    const file = fileTitle(unwrapped);
    titles = file === null || file === unwrapped ? [unwrapped] : [unwrapped, file];
    // A vault names a few hundred projects and areas in thousands of tasks: each distinct
    // text is unwrapped once, and the memory is bounded should texts keep changing.
    if (titlesByReference.size >= MAX_REMEMBERED) titlesByReference.clear();
    titlesByReference.set(reference, titles);
  }
  return titles;
}

const MAX_REMEMBERED = 20_000;
const titlesByReference = new Map<string, readonly string[]>();

/** The entity a reference names; an exact title wins over a file name. */
export function findReferenced<T extends { title: string }>(
  entities: readonly T[],
  reference: string | null | undefined,
): T | undefined {
  if (!reference) return undefined;
  const unwrapped = unwrapReference(reference);
  const exact = entities.find((entity) => entity.title === unwrapped);
  if (exact) return exact;
  const file = fileTitle(unwrapped);
  return file === null ? undefined : entities.find((entity) => entity.title === file);
}

/** The wiki link the program writes when it files a task under a project or an area. */
export const wikiLink = (title: string) => `[[${title}]]`;
