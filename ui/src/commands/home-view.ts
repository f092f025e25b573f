import type { Area, Project, Task } from '../platform';
import type { Selection } from '../state/selection';

/** A reference with one leading "[[" and one trailing "]]" removed. */
export function stripLinkBrackets(reference: string): string {
  let text = reference;
  if (text.startsWith('[[')) text = text.slice(2);
  if (text.endsWith(']]')) text = text.slice(0, -2);
  return text;
}

/** The cached entity whose title equals the reference's text, ignoring case. */
export function findByLinkText<T extends { title: string }>(
  entities: readonly T[],
  reference: string | null,
): T | undefined {
  if (!reference) return undefined;
  const name = stripLinkBrackets(reference).toLowerCase();
  return entities.find((entity) => entity.title.toLowerCase() === name);
}

/** Where a task lives: the Inbox, its project's page, its area's page, or No Area. */
export function homeView(
  task: Task,
  projects: readonly Project[],
  areas: readonly Area[],
): Selection {
  if (task.status === 'inbox') return { type: 'nav', id: 'inbox' };
  const project = findByLinkText(projects, task.project);
  if (project) return { type: 'project', id: project.id };
  const area = findByLinkText(areas, task.area);
  if (area) return { type: 'area', id: area.id };
  return { type: 'no-area' };
}
