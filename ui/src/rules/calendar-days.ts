import {
  addDays,
  differenceInCalendarDays,
  endOfMonth,
  endOfWeek,
  startOfMonth,
  startOfWeek,
} from 'date-fns';
import type { Task } from '../platform';
import { parseLocalDate, toDateText, weekBounds } from './dates';
import { isOpenTask } from './membership';

const MONDAY = { weekStartsOn: 1 } as const;

/** The local day (YYYY-MM-DD) a date field names, or null when it names none. */
export function dayOf(text: string | null | undefined): string | null {
  const date = text ? parseLocalDate(text) : null;
  return date ? toDateText(date) : null;
}

/**
 * The day a calendar places a task on: its scheduled day, else the day it is deferred
 * until. A dropped task, or one with neither date, is not placed.
 */
export function placementDay(task: Task): string | null {
  if (task.status === 'dropped') return null;
  return dayOf(task.scheduled) ?? dayOf(task.deferUntil);
}

export type CalendarVariant = 'default' | 'overdue' | 'deferred' | 'done';

/** How a calendar draws a card. A task due today is already overdue here. */
export function calendarVariant(task: Task, now: Date = new Date()): CalendarVariant {
  if (task.status === 'done') return 'done';
  if (task.deferUntil && !task.scheduled) return 'deferred';
  if (task.scheduled && task.due) {
    const due = parseLocalDate(task.due);
    if (due && differenceInCalendarDays(due, now) <= 0) return 'overdue';
  }
  return 'default';
}

/** The vault's tasks by the day they are placed on and by the day open ones fall due. */
interface DayIndex {
  placed: ReadonlyMap<string, readonly string[]>;
  due: ReadonlyMap<string, readonly Task[]>;
}

// Built once per task list (the cache hands out a new list whenever a task changes), so
// moving between months or weeks, or opening the other calendar, reads no date twice. An
// edit hands out a new list with one new task object; the days of the others are kept.
const dayIndexes = new WeakMap<readonly Task[], DayIndex>();
const taskDays = new WeakMap<Task, TaskDays>();

/** The local days a task's date fields name; `openDue` only while the task is open. */
interface TaskDays {
  placed: string | null;
  scheduled: string | null;
  due: string | null;
  openDue: string | null;
}

function daysOf(task: Task): TaskDays {
  let days = taskDays.get(task);
  if (!days) {
    const due = dayOf(task.due);
    days = {
      placed: placementDay(task),
      scheduled: dayOf(task.scheduled),
      due,
      openDue: isOpenTask(task) ? due : null,
    };
    taskDays.set(task, days);
  }
  return days;
}

function dayIndex(tasks: readonly Task[]): DayIndex {
  let index = dayIndexes.get(tasks);
  if (index) return index;
  const placed = new Map<string, string[]>();
  const due = new Map<string, Task[]>();
  for (const task of tasks) {
    const days = daysOf(task);
    if (days.placed !== null) {
      const ids = placed.get(days.placed);
      if (ids) ids.push(task.id);
      else placed.set(days.placed, [task.id]);
    }
    if (days.openDue !== null) {
      const list = due.get(days.openDue);
      if (list) list.push(task);
      else due.set(days.openDue, [task]);
    }
  }
  index = { placed, due };
  dayIndexes.set(tasks, index);
  return index;
}

/** The placed tasks' ids by day, in base order, for the given days only. */
export function placedByDay(
  tasks: readonly Task[],
  days: readonly string[],
): Record<string, string[]> {
  const { placed } = dayIndex(tasks);
  return Object.fromEntries(days.map((day) => [day, [...(placed.get(day) ?? [])]]));
}

/** The open tasks falling due on each of the given days that has any, in base order. */
export function dueByDay(tasks: readonly Task[], days: readonly string[]): Record<string, Task[]> {
  const { due } = dayIndex(tasks);
  const result: Record<string, Task[]> = {};
  for (const day of days) {
    const list = due.get(day);
    if (list) result[day] = [...list];
  }
  return result;
}

/** The seven days from the Monday of the week holding `date`. */
export function weekDays(date: Date): string[] {
  const monday = startOfWeek(date, MONDAY);
  return Array.from({ length: 7 }, (_, index) => toDateText(addDays(monday, index)));
}

/**
 * The weeks covering the month holding `date`: from the Monday on or before the 1st to the
 * Sunday on or after the last day.
 */
export function monthWeeks(date: Date): string[][] {
  const first = startOfWeek(startOfMonth(date), MONDAY);
  const last = endOfWeek(endOfMonth(date), MONDAY);
  const count = differenceInCalendarDays(last, first) + 1;
  const days = Array.from({ length: count }, (_, index) => toDateText(addDays(first, index)));
  return Array.from({ length: count / 7 }, (_, week) => days.slice(week * 7, week * 7 + 7));
}

/**
 * This Week's board: the tasks scheduled or due within the week holding `now`, any status,
 * in base order.
 */
export function thisWeekTasks(tasks: readonly Task[], now: Date = new Date()): Task[] {
  // The week runs from Monday 00:00 to Sunday 23:59:59.999 local time, so a date falls in it
  // exactly when its local day does; day texts compare in calendar order.
  const { start, end } = weekBounds(now);
  const [first, last] = [toDateText(start), toDateText(end)];
  const inWeek = (day: string | null) => day !== null && day >= first && day <= last;
  return tasks.filter((task) => {
    const days = daysOf(task);
    return inWeek(days.scheduled) || inWeek(days.due);
  });
}
