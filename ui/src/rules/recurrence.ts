import type { RecurrenceParts, RecurrenceWeekday, Task } from '../platform';
import { DAY_KEYS, MONTH_KEYS } from '../text/dates';
import { translate } from '../text/i18n';

/** Whether completing the task brings it back on its next occurrence instead of ending it. */
export const isRepeatingTask = (task: Pick<Task, 'recurrence' | 'recurrenceProblem'>): boolean =>
  task.recurrence !== null && task.recurrence.trim() !== '' && task.recurrenceProblem === null;

/** "a, b and c". */
function joined(items: string[]): string {
  if (items.length <= 1) return items.join('');
  return translate('repeat.and', {
    first: items.slice(0, -1).join(', '),
    last: items[items.length - 1] ?? '',
  });
}

function weekdayWords(day: RecurrenceWeekday): string {
  const name = translate(`dates.daysLong.${DAY_KEYS[day.weekday] ?? 'mon'}`);
  if (day.position === 0) return name;
  const key = `repeat.position.${day.position}`;
  const position = translate(key);
  return translate('repeat.nth', {
    position: position === key ? String(day.position) : position,
    day: name,
  });
}

const WORK_DAYS = [1, 2, 3, 4, 5];

/** The rule in words: "Every week on Saturday", "Every month on the last Friday". */
export function recurrenceWords(parts: RecurrenceParts, fromCompletion: boolean): string {
  const weekdays = parts.weekdays;
  const workDays =
    parts.frequency === 'weekly' &&
    parts.interval === 1 &&
    weekdays.length === 5 &&
    weekdays.every((day, index) => day.position === 0 && day.weekday === WORK_DAYS[index]);
  let rule = workDays
    ? translate('repeat.weekdays')
    : parts.interval === 1
      ? translate(`repeat.${parts.frequency}`)
      : translate(`repeat.${parts.frequency}N`, { count: parts.interval });
  if (parts.months.length > 0 && parts.frequency === 'yearly') {
    const months = parts.months.map((m) =>
      translate(`dates.monthsLong.${MONTH_KEYS[m - 1] ?? 'jan'}`),
    );
    rule = translate('repeat.inMonths', { rule, months: joined(months) });
  }
  if (!workDays && weekdays.length > 0) {
    rule = translate('repeat.onDays', { rule, days: joined(weekdays.map(weekdayWords)) });
  }
  if (parts.monthDays.length > 0) {
    rule = translate('repeat.onMonthDays', { rule, days: joined(parts.monthDays.map(String)) });
  }
  if (fromCompletion) rule = translate('repeat.afterCompletion', { rule });
  if (parts.count !== null) rule = translate('repeat.times', { rule, count: parts.count });
  if (parts.until !== null) rule = translate('repeat.until', { rule, date: parts.until });
  return rule;
}

const RULE_DAYS = ['SU', 'MO', 'TU', 'WE', 'TH', 'FR', 'SA'] as const;

/** One choice of the Repeat chip: the rule it sets and whether it repeats from completion. */
export interface RepeatPreset {
  id: string;
  rule: string;
  fromCompletion: boolean;
}

/**
 * The Repeat chip's fixed choices for a task whose dates fall on `anchor` (a local day):
 * weekly on its weekday, monthly on its day of the month or on its nth weekday (the last
 * when no later one fits in the month).
 */
export function repeatPresets(anchor: Date): RepeatPreset[] {
  const weekday = RULE_DAYS[anchor.getDay()] ?? 'MO';
  const day = anchor.getDate();
  const daysInMonth = new Date(anchor.getFullYear(), anchor.getMonth() + 1, 0).getDate();
  const nth = day + 7 > daysInMonth ? -1 : Math.ceil(day / 7);
  const preset = (id: string, rule: string): RepeatPreset => ({ id, rule, fromCompletion: false });
  return [
    preset('daily', 'FREQ=DAILY'),
    preset('weekdays', 'FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR'),
    preset('weekly', `FREQ=WEEKLY;BYDAY=${weekday}`),
    preset('monthlyDay', `FREQ=MONTHLY;BYMONTHDAY=${day}`),
    preset('monthlyWeekday', `FREQ=MONTHLY;BYDAY=${nth}${weekday}`),
    preset('yearly', 'FREQ=YEARLY'),
  ];
}

/** "Every N days/weeks/months after completion". */
export function afterCompletionRule(count: number, unit: 'DAILY' | 'WEEKLY' | 'MONTHLY'): string {
  return count > 1 ? `FREQ=${unit};INTERVAL=${count}` : `FREQ=${unit}`;
}
