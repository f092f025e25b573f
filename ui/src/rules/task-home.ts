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
 * A task whose project names no project in the vault is in no page's list; it goes to its
 * area's page when the area is known, otherwise to No Area.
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
