import { describe, expect, it } from 'vitest';
import { calendarKey, stepResult } from './picker-keys';
import { WEEK_ROW_COUNT, daysOfRow, isDisabledDate, rowOfDate } from './week-rows';

// Runs under the machine's zone and again under UTC+14 and UTC-11 (see `npm test`).
describe('week rows', () => {
  it.each([
    ['the anchor Monday', new Date(2000, 0, 3), 0],
    ['its Sunday', new Date(2000, 0, 9, 23, 59), 0],
    ['the next Monday', new Date(2000, 0, 10), 1],
    // Whole calendar days: the spring and autumn clock changes of many zones lie between.
    ['a Monday after DST changes', new Date(2024, 4, 6, 0, 30), 1270],
    ['a date before the anchor', new Date(1999, 11, 31), 0],
    ['a date past the last row', new Date(2200, 0, 1), WEEK_ROW_COUNT - 1],
  ])('%s', (_case, date, row) => {
    expect(rowOfDate(date)).toBe(row);
  });

  it('lists a row Monday to Sunday at local midnight', () => {
    const days = daysOfRow(rowOfDate(new Date(2024, 2, 31)));
    expect(days.map((day) => [day.getMonth() + 1, day.getDate(), day.getHours()])).toEqual([
      [3, 25, 0],
      [3, 26, 0],
      [3, 27, 0],
      [3, 28, 0],
      [3, 29, 0],
      [3, 30, 0],
      [3, 31, 0],
    ]);
  });

  it('compares bounds by local day', () => {
    const bounds = { minDate: new Date(2024, 4, 5, 18), maxDate: new Date(2024, 4, 9, 6) };
    expect(isDisabledDate(new Date(2024, 4, 4, 23, 59), bounds)).toBe(true);
    expect(isDisabledDate(new Date(2024, 4, 5), bounds)).toBe(false);
    expect(isDisabledDate(new Date(2024, 4, 9, 23), bounds)).toBe(false);
    expect(isDisabledDate(new Date(2024, 4, 10), bounds)).toBe(true);
  });
});

describe('calendar keys', () => {
  const today = new Date(2024, 4, 5);
  const from = new Date(2024, 4, 15);
  it.each([
    ['ArrowUp', new Date(2024, 4, 8)],
    ['ArrowDown', new Date(2024, 4, 22)],
    ['ArrowLeft', new Date(2024, 4, 14)],
    ['ArrowRight', new Date(2024, 4, 16)],
    ['PageUp', new Date(2024, 3, 17)],
    ['PageDown', new Date(2024, 5, 12)],
    ['Home', today],
  ])('%s moves the highlight', (key, date) => {
    expect(calendarKey(key, from, today, {})).toEqual({ type: 'move', date });
  });

  it('refuses moves and commits outside the bounds', () => {
    const bounds = { minDate: new Date(2024, 4, 15) };
    expect(calendarKey('ArrowLeft', from, today, bounds)).toEqual({ type: 'refuse' });
    expect(calendarKey('Home', from, today, bounds)).toEqual({ type: 'refuse' });
    expect(calendarKey('Enter', today, today, bounds)).toEqual({ type: 'refuse' });
    expect(calendarKey('Enter', from, today, bounds)).toEqual({ type: 'commit', date: from });
    expect(calendarKey('a', from, today, bounds)).toEqual({ type: 'ignore' });
  });

  it('steps over disabled results and stays at the ends', () => {
    const disabled = [false, true, false, true];
    expect(stepResult(disabled, 0, 1)).toBe(2);
    expect(stepResult(disabled, 2, 1)).toBe(2);
    expect(stepResult(disabled, 2, -1)).toBe(0);
    expect(stepResult(disabled, 0, -1)).toBe(0);
  });
});
