import type { Task } from '../../platform';
import { isOverdueDate, isTodayDate, todayText } from '../../rules/dates';
import { isOpenTask } from '../../rules/membership';
import type { TodaySectionId } from '../../rules/today-sections';

export type TasksBySection = Record<TodaySectionId, Task[]>;

/**
 * Which Today section an open task belongs to, the first rule that matches winning:
 * scheduled for today (the exact date text), else due today or earlier, else deferred until
 * today. Done and dropped tasks, and tasks matching no rule, belong to none.
 */
export function todaySectionOf(
  task: Task,
  now: Date,
  days: DayOf = dayOf(now),
): TodaySectionId | null {
  if (!isOpenTask(task)) return null;
  if (task.scheduled === days.today) return 'scheduled-today';
  if (task.due && days.of(task.due) !== 'later') return 'overdue-due-today';
  if (task.deferUntil && days.of(task.deferUntil) === 'today') return 'became-available-today';
  return null;
}

interface DayOf {
  today: string;
  of(text: string): 'earlier' | 'today' | 'later';
}

// Where a date text falls against today. A list repeats few dates, so each text is read
// once per pass: 10,000 tasks would otherwise each parse their dates again.
function dayOf(now: Date): DayOf {
  const known = new Map<string, 'earlier' | 'today' | 'later'>();
  return {
    today: todayText(now),
    of(text) {
      let day = known.get(text);
      if (day === undefined) {
        day = isOverdueDate(text, now) ? 'earlier' : isTodayDate(text, now) ? 'today' : 'later';
        known.set(text, day);
      }
      return day;
    },
  };
}

/** The tasks of each section in base order. */
export function splitTodaySections(tasks: readonly Task[], now: Date): TasksBySection {
  const sections: TasksBySection = {
    'scheduled-today': [],
    'overdue-due-today': [],
    'became-available-today': [],
  };
  const days = dayOf(now);
  for (const task of tasks) {
    const section = todaySectionOf(task, now, days);
    if (section) sections[section].push(task);
  }
  return sections;
}
