import { describe, expect, it } from 'vitest';
import {
  isAfterToday,
  isInWeek,
  isOverdueDate,
  isTodayDate,
  parseLocalDate,
  toDateText,
  todayText,
  weekBounds,
} from './dates';

// Runs under the machine's zone and again under UTC+14 and UTC-11 (see `npm test`).
const local = (year: number, month: number, day: number, hour = 12, minute = 0) =>
  new Date(year, month - 1, day, hour, minute);

describe('today, overdue and after today', () => {
  it.each([
    ['just after midnight', local(2025, 3, 10, 0, 1)],
    ['midday', local(2025, 3, 10)],
    ['just before midnight', local(2025, 3, 10, 23, 59)],
  ])('%s', (_case, now) => {
    expect(todayText(now)).toBe('2025-03-10');
    expect(isTodayDate('2025-03-10', now)).toBe(true);
    expect(isOverdueDate('2025-03-10', now)).toBe(false);
    expect(isOverdueDate('2025-03-09', now)).toBe(true);
    expect(isAfterToday('2025-03-10', now)).toBe(false);
    expect(isAfterToday('2025-03-11', now)).toBe(true);
  });

  it('places a date-time on its local day', () => {
    const now = local(2025, 3, 10);
    expect(isTodayDate(local(2025, 3, 10, 0, 30).toISOString(), now)).toBe(true);
    expect(isOverdueDate(local(2025, 3, 9, 23, 30).toISOString(), now)).toBe(true);
  });

  it.each(['someday', '2025-02-30', '', null])('%j is no date', (text) => {
    const now = local(2025, 3, 10);
    expect(isTodayDate(text, now)).toBe(false);
    expect(isOverdueDate(text, now)).toBe(false);
    expect(isAfterToday(text, now)).toBe(false);
    expect(isInWeek(text, now)).toBe(false);
  });
});

describe('the Monday-to-Sunday week', () => {
  // 10 March 2025 is a Monday, 16 March a Sunday.
  it.each([
    ['on Monday', local(2025, 3, 10, 0, 0)],
    ['on Wednesday', local(2025, 3, 12)],
    ['on Sunday night', local(2025, 3, 16, 23, 59)],
  ])('%s the week runs from Monday 00:00 to the end of Sunday', (_case, now) => {
    const { start, end } = weekBounds(now);
    expect(start).toEqual(local(2025, 3, 10, 0, 0));
    expect(end).toEqual(new Date(2025, 2, 16, 23, 59, 59, 999));
    expect(isInWeek('2025-03-16', now)).toBe(true);
    expect(isInWeek('2025-03-10', now)).toBe(true);
    expect(isInWeek('2025-03-17', now)).toBe(false);
    expect(isInWeek('2025-03-09', now)).toBe(false);
  });

  it('crosses a year boundary', () => {
    const now = local(2025, 1, 1); // a Wednesday
    expect(toDateText(weekBounds(now).start)).toBe('2024-12-30');
    expect(isInWeek('2025-01-05', now)).toBe(true);
  });
});

describe('dates written back', () => {
  it('a picked 5 May is written with month 05 and day 05 in any zone', () => {
    const picked = parseLocalDate('2025-05-05')!;
    expect(picked.getDate()).toBe(5);
    expect(toDateText(picked)).toBe('2025-05-05');
    expect(toDateText(local(2025, 5, 5, 0, 0))).toBe('2025-05-05');
    expect(toDateText(local(2025, 5, 5, 23, 59))).toBe('2025-05-05');
  });
});
