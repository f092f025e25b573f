import { PROJECT_STATUSES, TASK_STATUSES, type ProjectStatus, type TaskStatus } from '../platform';

/** Statuses in display order: the lists of the records, under the names the views use. */
export const TASK_STATUS_ORDER: readonly TaskStatus[] = TASK_STATUSES;
export const PROJECT_STATUS_ORDER: readonly ProjectStatus[] = PROJECT_STATUSES;

/** The groups that status pickers and menus separate. */
export const TASK_STATUS_GROUPS: readonly (readonly TaskStatus[])[] = [
  ['inbox', 'ready', 'in-progress', 'blocked', 'done'],
  ['icebox', 'dropped'],
];

export const PROJECT_STATUS_GROUPS: readonly (readonly ProjectStatus[])[] = [
  ['planning', 'ready', 'in-progress', 'blocked'],
  ['paused', 'done'],
];

export function isTaskStatus(value: unknown): value is TaskStatus {
  return typeof value === 'string' && (TASK_STATUS_ORDER as readonly string[]).includes(value);
}

export const taskStatusLabelKey = (status: TaskStatus) => `status.task.${status}`;
export const projectStatusLabelKey = (status: ProjectStatus) => `status.project.${status}`;

/** The CSS colour of a status badge; the values live in the theme's variables. */
export const taskStatusColor = (status: TaskStatus) => `var(--status-${status})`;
export const projectStatusColor = (status: ProjectStatus) => `var(--status-${status})`;
