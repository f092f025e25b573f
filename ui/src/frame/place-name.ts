import type { Area, Project, Task } from '../platform';

/** A reference with one leading "[[" and one trailing "]]" removed. */
function stripLinkBrackets(reference: string): string {
  let text = reference;
  if (text.startsWith('[[')) text = text.slice(2);
  if (text.endsWith(']]')) text = text.slice(0, -2);
  return text;
}

/** The cached entity whose title equals the reference's text, ignoring case. */
function findByLinkText<T extends { title: string }>(
  entities: readonly T[],
  reference: string,
): T | undefined {
  const name = stripLinkBrackets(reference).toLowerCase();
  return entities.find((entity) => entity.title.toLowerCase() === name);
}

/**
 * The name quick search shows for where a task belongs: its project's, or else its area's,
 * as the cache spells it when it knows the entity, else the link's text.
 */
export function placeName(task: Task, projects: Project[], areas: Area[]): string | null {
  if (task.project)
    return findByLinkText(projects, task.project)?.title ?? stripLinkBrackets(task.project);
  if (task.area) return findByLinkText(areas, task.area)?.title ?? stripLinkBrackets(task.area);
  return null;
}
