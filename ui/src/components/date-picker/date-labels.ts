import { differenceInCalendarDays } from 'date-fns';
import { translate } from '../../text/i18n';

const DAY_KEYS = ['sun', 'mon', 'tue', 'wed', 'thu', 'fri', 'sat'] as const;
const MONTH_KEYS = [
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

export const weekdayShort = (date: Date) => translate(`dates.days.${DAY_KEYS[date.getDay()]}`);
export const weekdayLong = (date: Date) => translate(`dates.daysLong.${DAY_KEYS[date.getDay()]}`);
export const monthShort = (date: Date) => translate(`dates.months.${MONTH_KEYS[date.getMonth()]}`);
export const monthLong = (date: Date) =>
  translate(`dates.monthsLong.${MONTH_KEYS[date.getMonth()]}`);

/** "5 May". */
export const dayAndMonth = (date: Date) => `${date.getDate()} ${monthShort(date)}`;

/** "May 2026", read out as the highlighted date moves. */
export const monthAndYear = (date: Date) =>
  translate('datePicker.monthYear', { month: monthLong(date), year: date.getFullYear() });

/** "Tuesday, May 5, 2026": the accessible name of a date. */
export const fullDate = (date: Date) =>
  translate('datePicker.fullDate', {
    weekday: weekdayLong(date),
    month: monthLong(date),
    day: date.getDate(),
    year: date.getFullYear(),
  });

/** The month shown while scrolling: the year only when it is not this one. */
export function scrollMonthLabel(date: Date, today: Date): string {
  if (date.getFullYear() === today.getFullYear()) return monthLong(date);
  const year = String(date.getFullYear() % 100).padStart(2, '0');
  return translate('datePicker.monthShortYear', { month: monthLong(date), year });
}

const NAMED_DAYS: Record<number, string> = { 0: 'today', 1: 'tomorrow', [-1]: 'yesterday' };

/** "today", "in 3 days", "2 days ago": whole days from today. */
export function relativeText(date: Date, today: Date): string {
  const days = differenceInCalendarDays(date, today);
  const named = NAMED_DAYS[days];
  if (named) return translate(`datePicker.relative.${named}`);
  return days > 0
    ? translate('datePicker.relative.inDays', { count: days })
    : translate('datePicker.relative.daysAgo', { count: -days });
}

/** A search result's name: the day's word, the weekday for "next …", else "Fri 5 May". */
export function resultLabel(date: Date, matched: string, today: Date): string {
  const days = differenceInCalendarDays(date, today);
  if (days === 0) return translate('dates.today');
  if (days === 1) return translate('dates.tomorrow');
  if (days === -1) return translate('dates.yesterday');
  if (matched.toLowerCase().includes('next')) return weekdayLong(date);
  return `${weekdayShort(date)} ${dayAndMonth(date)}`;
}

/** The text beside a result: the date for the named days, else how far away it is. */
export function resultDetail(date: Date, today: Date): string {
  const days = differenceInCalendarDays(date, today);
  return Math.abs(days) <= 1 ? dayAndMonth(date) : relativeText(date, today);
}
