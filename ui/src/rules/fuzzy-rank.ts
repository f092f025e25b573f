// Fuzzy ranking of titles for quick search. A title matches when the query's characters
// occur in it in order, case-insensitively. Contiguous runs and characters that start a word
// score higher; every skipped character costs a little.

const MATCH = 16;
const CONTIGUOUS = 24;
const WORD_START = 20;
const FIRST_CHARACTER = 8;
const SKIP = 1;
const NONE = -Infinity;

const isSeparator = (ch: string) => /[\s\-_./\\:,;()[\]{}'"#|]/.test(ch);

/** The best score of the query as a subsequence of the text, or null when it is not one. */
export function fuzzyScore(query: string, text: string): number | null {
  const q = query.toLowerCase();
  const t = text.toLowerCase();
  const n = q.length;
  const m = t.length;
  if (n === 0) return 0;
  if (n > m) return null;
  // Cheap rejection before the full search.
  let at = 0;
  for (let i = 0; i < n && at <= m; i++) {
    at = t.indexOf(q[i]!, at) + 1;
    if (at === 0) return null;
  }
  // best[j]: the best score with the current query character matched at text position j.
  let previous = new Array<number>(m).fill(NONE);
  let current = new Array<number>(m).fill(NONE);
  for (let i = 0; i < n; i++) {
    const ch = q[i]!;
    // The best score of the previous character at any k < j, less the characters skipped
    // between k and j.
    let carried = NONE;
    for (let j = 0; j < m; j++) {
      let score = NONE;
      if (t[j] === ch) {
        const start =
          j === 0 ? FIRST_CHARACTER + WORD_START : isSeparator(t[j - 1]!) ? WORD_START : 0;
        if (i === 0) score = MATCH + start - j * SKIP;
        else if (j > 0) score = Math.max(carried, previous[j - 1]! + CONTIGUOUS) + MATCH + start;
      }
      if (i > 0) carried = Math.max(carried - SKIP, previous[j]!);
      current[j] = score;
    }
    [previous, current] = [current, previous];
  }
  let best = NONE;
  for (let j = 0; j < m; j++) if (previous[j]! > best) best = previous[j]!;
  return best === NONE ? null : best;
}

export interface Ranked<T> {
  item: T;
  score: number;
}

const timeOf = (text: string | null): number => {
  if (!text) return NONE;
  const value = Date.parse(text);
  return Number.isNaN(value) ? NONE : value;
};

/**
 * The items whose title matches, best first; equal scores put the most recently updated
 * first (no or unreadable time counts as oldest), then keep the given order. At most `limit`.
 */
export function rankByTitle<T extends { title: string; updatedAt: string | null }>(
  items: readonly T[],
  query: string,
  limit: number,
): T[] {
  const needle = query.trim();
  if (needle === '') return [];
  const matches: { item: T; score: number; time: number; index: number }[] = [];
  items.forEach((item, index) => {
    const score = fuzzyScore(needle, item.title);
    if (score !== null) matches.push({ item, score, time: NONE, index });
  });
  for (const match of matches) match.time = timeOf(match.item.updatedAt);
  matches.sort(
    (a, b) =>
      b.score - a.score || (b.time === a.time ? 0 : b.time > a.time ? 1 : -1) || a.index - b.index,
  );
  return matches.slice(0, limit).map((match) => match.item);
}
