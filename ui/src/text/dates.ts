import { differenceInCalendarDays, isValid, parseISO } from 'date-fns';
import { translate } from './i18n';

const DATE_ONLY = /^(\d{4})-(\d{2})-(\d{2})$/;
export const DAY_KEYS = ['sun', 'mon', 'tue', 'wed', 'thu', 'fri', 'sat'] as const;
export const MONTH_KEYS = [
  'jan',
  'feb',
  'mar',
  'apr',
  'may',
  'jun',
  'jul',
  'aug',
  'sep',
  'oct',
  'nov',
  'dec',
] as const;

/**
 * Reads a date field. A bare YYYY-MM-DD is that calendar day in local time (not UTC
 * midnight, which would be the previous day west of Greenwich); anything else goes to
 * the general parser. Returns null when no valid date comes out.
 */
export function parseDateString(text: string): Date | null {
  const match = DATE_ONLY.exec(text);
  if (match) {
    const [, year, month, day] = match.map(Number) as [number, number, number, number];
    // setFullYear keeps years below 100 as written (the Date constructor maps 50 to 1950).
    const date = new Date(0);
    date.setFullYear(year, month - 1, day);
    date.setHours(0, 0, 0, 0);
    // Reject rollovers such as 2025-02-30.
    return date.getMonth() === month - 1 && date.getDate() === day ? date : null;
  }
  const iso = parseISO(text);
  if (isValid(iso)) return iso;
  const loose = new Date(text);
  return isValid(loose) ? loose : null;
}

/** Today's local date as YYYY-MM-DD. */
export function todayDateString(now: Date = new Date()): string {
  const pad = (value: number) => String(value).padStart(2, '0');
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

const dayName = (date: Date) => translate(`dates.days.${DAY_KEYS[date.getDay()]}`);

/** The short weekday name ("Mon") of a date. */
export const shortDayName = dayName;

/** "May 2025": the full month name and the four-digit year. */
export function monthYearLabel(date: Date): string {
  const month = translate(`dates.monthsLong.${MONTH_KEYS[date.getMonth()]}`);
  return translate('datePicker.monthYear', { month, year: date.getFullYear() });
}

/** "Monday, May 5, 2025", for accessible names. */
export function fullDateLabel(date: Date): string {
  return translate('datePicker.fullDate', {
    weekday: translate(`dates.daysLong.${DAY_KEYS[date.getDay()]}`),
    month: translate(`dates.monthsLong.${MONTH_KEYS[date.getMonth()]}`),
    day: date.getDate(),
    year: date.getFullYear(),
  });
}

export function formatShortDate(text: string): string {
  const date = parseDateString(text);
  if (!date) return text;
  const month = translate(`dates.months.${MONTH_KEYS[date.getMonth()]}`);
  const base = `${date.getDate()} ${month}`;
  if (date.getFullYear() === new Date().getFullYear()) return base;
  return `${base} ${String(date.getFullYear() % 100).padStart(2, '0')}`;
}

export function formatRelativeDate(text: string): string {
  const date = parseDateString(text);
  if (!date) return text;
  const days = differenceInCalendarDays(date, new Date());
  if (days === 0) return translate('dates.today');
  if (days === 1) return translate('dates.tomorrow');
  if (days === -1) return translate('dates.yesterday');
  if (days >= -6 && days <= -2) return translate('dates.lastDay', { day: dayName(date) });
  if (days >= 2 && days <= 6) return dayName(date);
  return formatShortDate(text);
}

/** The value's local day is before today's; a value due today is not overdue. */
export function isOverdueDate(text: string | null | undefined, now: Date = new Date()): boolean {
  const date = text ? parseDateString(text) : null;
  return date !== null && differenceInCalendarDays(date, now) < 0;
}

export function isTodayDate(text: string | null | undefined, now: Date = new Date()): boolean {
  const date = text ? parseDateString(text) : null;
  return date !== null && differenceInCalendarDays(date, now) === 0;
}
