import type { Area, Project, Task } from '../platform';
import type { Selection } from './selection';

/** A reference with one leading "[[" and one trailing "]]" taken off. */
function stripBrackets(reference: string): string {
  let text = reference;
  if (text.startsWith('[[')) text = text.slice(2);
  if (text.endsWith(']]')) text = text.slice(0, -2);
  return text;
}

function findByTitle<T extends { title: string }>(
  entities: readonly T[],
  reference: string | null,
): T | undefined {
  if (!reference) return undefined;
  const wanted = stripBrackets(reference).toLowerCase();
  return entities.find((entity) => entity.title.toLowerCase() === wanted);
}

/**
 * Where a task lives: the Inbox for inbox tasks, else the page of its project, else that of
 * its area (titles compared case-insensitively), else the No Area view.
 */
export function taskHomeSelection(
  task: Pick<Task, 'status' | 'project' | 'area'>,
  projects: readonly Project[],
  areas: readonly Area[],
): Selection {
  if (task.status === 'inbox') return { type: 'nav', id: 'inbox' };
  const project = findByTitle(projects, task.project);
  if (project) return { type: 'project', id: project.id };
  const area = findByTitle(areas, task.area);
  if (area) return { type: 'area', id: area.id };
  return { type: 'no-area' };
}
