import type { Area, Project, Task } from '../platform';
import { findReferenced } from './references';

/** The view a task lives in: the Inbox, a project's page, an area's page or No Area. */
export type TaskHome =
  | { type: 'nav'; id: 'inbox' }
  | { type: 'project'; id: string }
  | { type: 'area'; id: string }
  | { type: 'no-area' };

/**
 * Where a task lives, by the same reference rule that files it into the lists: the Inbox for
 * an inbox task; else the page of the project it belongs to; else, for a task without a
 * project, the page of its area; else No Area. Quick search and links open the task there,
 * so its row is in the list they show.
 *
 * A reference that names nothing in the vault (deleted, or renamed by another program) is
 * passed over, as the lists pass it over: a task whose project is gone is on its area's
 * page, and one whose area is gone too is on No Area.
 */
export function taskHome(
  task: Pick<Task, 'status' | 'project' | 'area'>,
  projects: readonly Project[],
  areas: readonly Area[],
): TaskHome {
  if (task.status === 'inbox') return { type: 'nav', id: 'inbox' };
  const project = findReferenced(projects, task.project);
  if (project) return { type: 'project', id: project.id };
  const area = findReferenced(areas, task.area);
  if (area) return { type: 'area', id: area.id };
  return { type: 'no-area' };
}
