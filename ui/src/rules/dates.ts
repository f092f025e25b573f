import { differenceInCalendarDays, endOfWeek, startOfDay, startOfWeek } from 'date-fns';
import { parseDateString, todayDateString } from '../text/dates';

export { isOverdueDate, isTodayDate } from '../text/dates';

/**
 * Every date rule of the views works on local calendar days. A bare YYYY-MM-DD is that day
 * in local time; other text goes to the platform's parser; unparsable text is no date.
 */
export { parseDateString as parseLocalDate };

/** The local calendar day of `now`, at midnight. */
export const today = (now: Date = new Date()): Date => startOfDay(now);

/** The YYYY-MM-DD text of a local calendar day, as dates are written back. */
export const toDateText = (date: Date): string => todayDateString(date);

/** Today's local date as YYYY-MM-DD. */
export const todayText = (now: Date = new Date()): string => todayDateString(now);

/** The value's day is after today (a task deferred to a later day). */
export function isAfterToday(text: string | null | undefined, now: Date = new Date()): boolean {
  const date = text ? parseDateString(text) : null;
  return date !== null && differenceInCalendarDays(date, now) > 0;
}

/** Monday 00:00 to Sunday 23:59:59.999 of the week holding `now`, local time. */
export function weekBounds(now: Date = new Date()): { start: Date; end: Date } {
  return {
    start: startOfWeek(now, { weekStartsOn: 1 }),
    end: endOfWeek(now, { weekStartsOn: 1 }),
  };
}

/** The value falls within the Monday-to-Sunday week holding `now`. */
export function isInWeek(text: string | null | undefined, now: Date = new Date()): boolean {
  if (!text) return false;
  const date = parseDateString(text);
  if (!date) return false;
  const { start, end } = weekBounds(now);
  return date.getTime() >= start.getTime() && date.getTime() <= end.getTime();
}
