import type { Area, Project, Task } from '../platform';
import { refersTo } from './references';

/** A task whose work is over: done or dropped. */
export const isFinishedTask = (task: Task) => task.status === 'done' || task.status === 'dropped';

/** Not done and not dropped. */
export const isOpenTask = (task: Task) => !isFinishedTask(task);

export const belongsToProject = (task: Task, project: Project) =>
  refersTo(task.project, project.title);

export const projectInArea = (project: Project, area: Area) => refersTo(project.area, area.title);

/** A task filed straight under the area, not through one of its projects. */
export const isDirectAreaTask = (task: Task, area: Area) =>
  !task.project && refersTo(task.area, area.title);

export const isOrphanTask = (task: Task) => !task.project && !task.area;

/**
 * A project without an area, or whose area is none of `areas`: the area was deleted or renamed
 * by another program, and the project would otherwise be listed nowhere.
 */
export const isOrphanProject = (project: Project, areas: readonly Area[]) =>
  !project.area || !areas.some((area) => projectInArea(project, area));

export const isActiveArea = (area: Area) => area.status !== 'archived';

export const isActiveProject = (project: Project) =>
  project.status !== 'done' && project.status !== 'paused';

/** Done and dropped tasks against all tasks. */
export function taskCounts(tasks: readonly Task[]) {
  return { taskCount: tasks.length, completedTaskCount: tasks.filter(isFinishedTask).length };
}

/** The rounded share of finished tasks in percent; 0 without tasks. */
export function completionPercent(tasks: readonly Task[]): number {
  if (tasks.length === 0) return 0;
  return Math.round((tasks.filter(isFinishedTask).length / tasks.length) * 100);
}
