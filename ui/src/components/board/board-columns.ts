import type { Task, TaskStatus } from '../../platform';
import { isAfterToday, isOverdueDate } from '../../rules/dates';
import { isFinishedTask } from '../../rules/membership';
import type { CardVariant } from '../card/TaskCard';

/** Board columns, left to right. */
export const BOARD_STATUSES: readonly TaskStatus[] = [
  'inbox',
  'icebox',
  'ready',
  'in-progress',
  'blocked',
  'done',
  'dropped',
];

/** The swimlane board leaves finished work out. */
export const SWIMLANE_STATUSES: readonly TaskStatus[] = [
  'inbox',
  'icebox',
  'ready',
  'in-progress',
  'blocked',
];

/** A plain board opens on the work in motion. */
export const DEFAULT_KANBAN_COLLAPSED: readonly TaskStatus[] = BOARD_STATUSES.filter(
  (status) => status !== 'ready' && status !== 'in-progress' && status !== 'blocked',
);
export const DEFAULT_SWIMLANE_COLLAPSED: readonly TaskStatus[] = ['inbox', 'icebox'];

/** How a board draws a card: finished, waiting for a later day, late, or plain. */
export function boardCardVariant(task: Task, now: Date = new Date()): CardVariant {
  if (isFinishedTask(task)) return 'done';
  if (isAfterToday(task.deferUntil, now)) return 'deferred';
  if (task.due && isOverdueDate(task.due)) return 'overdue';
  return 'default';
}

/** Tasks grouped by status in their given order; statuses outside the list are left out. */
export function groupByStatus<T extends { status: TaskStatus }>(
  tasks: readonly T[],
  statuses: readonly TaskStatus[],
): Record<TaskStatus, T[]> {
  const groups = Object.fromEntries(statuses.map((status) => [status, [] as T[]])) as Record<
    TaskStatus,
    T[]
  >;
  for (const task of tasks) groups[task.status]?.push(task);
  return groups;
}
