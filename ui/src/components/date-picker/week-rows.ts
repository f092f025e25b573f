import { addDays, differenceInCalendarDays, startOfDay } from 'date-fns';

/** Row 0 of the week calendar is the week of Monday 3 January 2000. */
export const ANCHOR_MONDAY = new Date(2000, 0, 3);
/** A hundred years of weeks: far enough both ways that nobody scrolls off the end. */
export const WEEK_ROW_COUNT = 5200;
/** Row height before the calendar's font size has been measured. */
export const DEFAULT_ROW_HEIGHT = 36;
/** Rows are this many times the calendar's font size high. */
export const ROW_HEIGHT_EMS = 2.6;

/** Monday of the week that holds the date (weeks run Monday to Sunday). */
export function mondayOf(date: Date): Date {
  const day = startOfDay(date);
  return addDays(day, -((day.getDay() + 6) % 7));
}

/**
 * The row of a date: whole weeks from the anchor Monday to the Monday of its week,
 * clamped to the rows that exist. Calendar days, not milliseconds, so a daylight-saving
 * change inside the span cannot shift a row.
 */
export function rowOfDate(date: Date): number {
  const row = Math.floor(differenceInCalendarDays(mondayOf(date), ANCHOR_MONDAY) / 7);
  return Math.min(Math.max(row, 0), WEEK_ROW_COUNT - 1);
}

/** The seven days of a row, Monday first. */
export function daysOfRow(row: number): Date[] {
  const monday = addDays(ANCHOR_MONDAY, row * 7);
  return Array.from({ length: 7 }, (_, index) => addDays(monday, index));
}

export interface DateBounds {
  minDate?: Date | null | undefined;
  maxDate?: Date | null | undefined;
}

/** A date outside the bounds (compared by local day) cannot be picked. */
export function isDisabledDate(date: Date, { minDate, maxDate }: DateBounds): boolean {
  const day = startOfDay(date).getTime();
  if (minDate && day < startOfDay(minDate).getTime()) return true;
  if (maxDate && day > startOfDay(maxDate).getTime()) return true;
  return false;
}
