import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  formatRelativeDate,
  formatShortDate,
  isOverdueDate,
  isTodayDate,
  parseDateString,
  todayDateString,
} from './dates';

// Runs under the machine's zone and again under UTC+14 and UTC-11 (see `npm test`).
const at = (year: number, month: number, day: number, hour = 12, minute = 0) =>
  vi.setSystemTime(new Date(year, month - 1, day, hour, minute));

afterEach(() => vi.useRealTimers());

describe('date-only strings are local calendar days', () => {
  it.each([
    ['just after midnight', 0, 5],
    ['just before midnight', 23, 55],
  ])('%s the same day is today and not overdue', (_case, hour, minute) => {
    vi.useFakeTimers();
    at(2025, 3, 10, hour, minute);
    expect(isTodayDate('2025-03-10')).toBe(true);
    expect(isOverdueDate('2025-03-10')).toBe(false);
    expect(isOverdueDate('2025-03-09')).toBe(true);
    expect(formatRelativeDate('2025-03-10')).toBe('Today');
    expect(formatRelativeDate('2025-03-11')).toBe('Tomorrow');
    expect(formatRelativeDate('2025-03-09')).toBe('Yesterday');
    expect(todayDateString()).toBe('2025-03-10');
  });

  it('reads years below 100 as written', () => {
    expect(parseDateString('0050-01-02')?.getFullYear()).toBe(50);
  });
});

describe('formatRelativeDate', () => {
  it.each([
    // Monday 10 March 2025 is "today".
    ['2025-03-16', 'Sun'], // +6: weekday name
    ['2025-03-12', 'Wed'], // +2
    ['2025-03-17', '17 Mar'], // +7: short date
    ['2025-03-18', '18 Mar'], // +8
    ['2025-03-08', 'Last Sat'], // -2
    ['2025-03-04', 'Last Tue'], // -6
    ['2025-03-03', '3 Mar'], // -7
    ['2024-12-31', '31 Dec 24'], // previous year keeps two digits of the year
    ['2026-01-01', '1 Jan 26'],
  ])('%s shows as %s', (date, text) => {
    vi.useFakeTimers();
    at(2025, 3, 10, 0, 1);
    expect(formatRelativeDate(date)).toBe(text);
  });

  it('counts calendar days across a year boundary', () => {
    vi.useFakeTimers();
    at(2025, 12, 31, 23, 59);
    expect(formatRelativeDate('2026-01-01')).toBe('Tomorrow');
    expect(formatRelativeDate('2026-01-05')).toBe('Mon');
  });
});

describe('other strings', () => {
  it('reads a date-time and places it on its local day', () => {
    vi.useFakeTimers();
    at(2025, 3, 10);
    const local = new Date(2025, 2, 10, 9, 30).toISOString();
    expect(isTodayDate(local)).toBe(true);
  });

  it.each(['someday', '2025-02-30', '2025-13-01', ''])(
    '%j is shown unchanged and is neither overdue nor today',
    (text) => {
      expect(formatRelativeDate(text)).toBe(text);
      expect(formatShortDate(text)).toBe(text);
      expect(isOverdueDate(text)).toBe(false);
      expect(isTodayDate(text)).toBe(false);
    },
  );
});

it('runs in the time zone the test command names', () => {
  if (process.env.TZ) {
    expect(Intl.DateTimeFormat().resolvedOptions().timeZone).toBe(process.env.TZ);
  }
});
