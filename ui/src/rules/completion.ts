import type { Task, TaskUpdate } from '../platform';

/**
 * The one update a completion box, Space in a list and the detail panel send: a done task
 * becomes ready again, any other status (blocked, dropped, icebox...) becomes done.
 */
export function toggleCompletion(task: Pick<Task, 'id' | 'status'>): TaskUpdate {
  return {
    id: task.id,
    title: null,
    status: task.status === 'done' ? 'ready' : 'done',
    project: null,
    area: null,
    scheduled: null,
    due: null,
    deferUntil: null,
    body: null,
  };
}
