import { casual } from 'chrono-node';
import { differenceInCalendarDays, startOfDay } from 'date-fns';
import { editDistance } from './edit-distance';

const UNITS = ['day', 'days', 'week', 'weeks', 'month', 'months', 'year', 'years'] as const;
const WEEKDAYS = [
  'monday',
  'tuesday',
  'wednesday',
  'thursday',
  'friday',
  'saturday',
  'sunday',
] as const;
const RELATIVE_DAYS = ['today', 'tomorrow', 'yesterday'] as const;
const PERIODS = ['week', 'month', 'year'] as const;
const LETTER_UNITS: Record<string, string> = { d: 'days', w: 'weeks', m: 'months', y: 'years' };

export const MAX_SEARCH_RESULTS = 5;

/** The units a partly typed word may mean: those it begins, else near misses of 3+ letters. */
function unitsFor(word: string): string[] {
  const begun = UNITS.filter((unit) => unit.startsWith(word));
  if (begun.length > 0) return begun;
  if (word.length < 3) return [];
  return UNITS.filter((unit) => editDistance(word, unit) <= 1);
}

/** A word completes to a name when it begins it, or is one typo away from a 3+ letter text. */
const completes = (text: string, name: string) =>
  (name.startsWith(text) && name !== text) || (text.length >= 3 && editDistance(text, name) <= 1);

/**
 * The phrases worth handing to the parser for what the user typed: the text itself, then
 * completions of partial units, weekdays and relative words, and the short forms "3d",
 * "-2w" and bare numbers spelled out. Duplicates keep their first place.
 */
export function expandCandidates(input: string): string[] {
  const text = input.trim().toLowerCase();
  const out = [text];
  let match: RegExpExecArray | null;

  if ((match = /^(\d+)\s+([a-z]+)$/.exec(text))) {
    const [, count, word] = match as unknown as [string, string, string];
    for (const unit of unitsFor(word)) out.push(`${count} ${unit}`);
  }
  if ((match = /^in\s+(\d+)\s+([a-z]+)$/.exec(text))) {
    const [, count, word] = match as unknown as [string, string, string];
    for (const unit of unitsFor(word)) out.push(`in ${count} ${unit}`);
  } else if ((match = /^in\s+(\d+)$/.exec(text))) {
    const count = match[1]!;
    out.push(`in ${count} days`, `in ${count} weeks`, `in ${count} months`);
  }
  if ((match = /^(next|last)\s+([a-z]+)$/.exec(text))) {
    const [, which, word] = match as unknown as [string, string, string];
    for (const name of [...WEEKDAYS, ...PERIODS]) {
      if (name.startsWith(word) || editDistance(word, name) <= 1) out.push(`${which} ${name}`);
    }
  }
  for (const name of [...RELATIVE_DAYS, ...WEEKDAYS]) {
    if (completes(text, name)) out.push(name);
  }
  if (/^\d+$/.test(text)) out.push(`${text} days`, `${text} weeks`, `${text} months`);
  if ((match = /^([+-]?)(\d+)([dwmy])$/.exec(text))) {
    const [, sign, count, letter] = match as unknown as [string, string, string, string];
    const unit = LETTER_UNITS[letter]!;
    if (sign === '-') out.push(`${count} ${unit} ago`);
    else out.push(`in ${count} ${unit}`, `${count} ${unit}`);
  }
  return [...new Set(out)];
}

const lastWord = (text: string) => text.split(/\s+/).at(-1) ?? '';

// The bonus for a "<n> <unit>" phrase, for the counts people usually mean by it.
const UNIT_BONUS: Record<string, { max: number; bonus: number }> = {
  day: { max: 7, bonus: 15 },
  week: { max: 4, bonus: 12 },
  month: { max: 12, bonus: 10 },
  year: { max: 5, bonus: 8 },
};

/** How well a date the parser found in `candidate` answers what was typed. */
export function scoreHit(typed: string, candidate: string, hit: Date, today: Date): number {
  const text = typed.trim().toLowerCase();
  let score = 50;
  if (text === candidate) {
    score += 100;
  } else {
    const typedLast = lastWord(text);
    const candidateLast = lastWord(candidate);
    if (candidateLast.startsWith(typedLast)) {
      score += 40 * (typedLast.length / candidateLast.length);
    } else {
      score -= 15 * editDistance(typedLast, candidateLast);
    }
  }
  const unit = /(\d+)\s+(day|week|month|year)s?\b/.exec(candidate);
  if (unit) {
    const count = Number(unit[1]);
    const rule = UNIT_BONUS[unit[2]!]!;
    if (count >= 1 && count <= rule.max) score += rule.bonus;
  }
  const days = differenceInCalendarDays(hit, today);
  if (days === 1) score += 20;
  else if (days >= 2 && days <= 7) score += 10;
  else if (days === 0) score += 15;
  return score;
}

export interface DateHit {
  /** Start of the local day. */
  date: Date;
  score: number;
  /** The words the parser matched, which decide the label. */
  matched: string;
}

/**
 * Up to five dates for the typed text, best first: every date the parser finds in any
 * candidate phrase (ambiguous ones resolved forward from `now`), the best hit per day.
 */
export function searchDates(input: string, now: Date): DateHit[] {
  if (input.trim() === '') return [];
  const today = startOfDay(now);
  const best = new Map<number, DateHit>();
  for (const candidate of expandCandidates(input)) {
    for (const parsed of casual.parse(candidate, now, { forwardDate: true })) {
      const date = startOfDay(parsed.start.date());
      const score = scoreHit(input, candidate, date, today);
      const key = date.getTime();
      const kept = best.get(key);
      if (!kept || score > kept.score) best.set(key, { date, score, matched: parsed.text });
    }
  }
  return [...best.values()].sort((a, b) => b.score - a.score).slice(0, MAX_SEARCH_RESULTS);
}
