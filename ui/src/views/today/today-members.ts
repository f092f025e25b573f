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
export function todaySectionOf(task: Task, now: Date): TodaySectionId | null {
  if (!isOpenTask(task)) return null;
  if (task.scheduled === todayText(now)) return 'scheduled-today';
  if (task.due && (isOverdueDate(task.due, now) || isTodayDate(task.due, now))) {
    return 'overdue-due-today';
  }
  if (task.deferUntil && isTodayDate(task.deferUntil, now)) return 'became-available-today';
  return null;
}

/** The tasks of each section in base order. */
export function splitTodaySections(tasks: readonly Task[], now: Date): TasksBySection {
  const sections: TasksBySection = {
    'scheduled-today': [],
    'overdue-due-today': [],
    'became-available-today': [],
  };
  for (const task of tasks) {
    const section = todaySectionOf(task, now);
    if (section) sections[section].push(task);
  }
  return sections;
}
