import type { ProjectStatus, TaskStatus } from '../platform';

/** Task statuses in display order, with the groups pickers show. */
export const TASK_STATUS_ORDER: readonly TaskStatus[] = [
  'inbox',
  'icebox',
  'ready',
  'in-progress',
  'blocked',
  'dropped',
  'done',
];
export const TASK_STATUS_GROUPS: readonly (readonly TaskStatus[])[] = [
  ['inbox', 'ready', 'in-progress', 'blocked', 'done'],
  ['icebox', 'dropped'],
];

export const PROJECT_STATUS_ORDER: readonly ProjectStatus[] = [
  'planning',
  'ready',
  'in-progress',
  'blocked',
  'paused',
  'done',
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

const PROJECT_STATUS_COLOR: Record<ProjectStatus, string> = {
  planning: 'var(--status-planning)',
  ready: 'var(--status-ready)',
  'in-progress': 'var(--status-in-progress)',
  blocked: 'var(--status-blocked)',
  paused: 'var(--status-paused)',
  done: 'var(--status-done)',
};
export const projectStatusColor = (status: ProjectStatus) => PROJECT_STATUS_COLOR[status];
