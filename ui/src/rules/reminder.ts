/** A reminder as the file holds it: a local date and time, "2026-12-15T09:00". */
const REMINDER = /^(\d{4}-\d{2}-\d{2})T(\d{2}:\d{2})$/;

/** The time a new reminder gets until the user picks one. */
export const DEFAULT_REMINDER_TIME = '09:00';

/** The date and time parts of a reminder, or null when it is not one. */
export function splitReminder(value: string | null): { date: string; time: string } | null {
  const match = value ? REMINDER.exec(value) : null;
  return match ? { date: match[1]!, time: match[2]! } : null;
}

/** The reminder for a day (YYYY-MM-DD) at a time (HH:MM). */
export const joinReminder = (date: string, time: string): string => `${date}T${time}`;

/** Whether a time field's text is a usable HH:MM. */
export const isReminderTime = (time: string): boolean => /^([01]\d|2[0-3]):[0-5]\d$/.test(time);
