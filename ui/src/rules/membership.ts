import type { Area, Project, Task } from '../platform';
import { refersTo } from './references';

/** A task whose work is over: done or dropped. */
export const isFinishedTask = (task: Task) => task.status === 'done' || task.status === 'dropped';

/** Not done and not dropped. */
export const isOpenTask = (task: Task) => !isFinishedTask(task);

export const belongsToProject = (task: Task, project: Project) =>
  refersTo(task.project, project.title);

export const projectInArea = (project: Project, area: Area) => refersTo(project.area, area.title);

/**
 * Whether a project of `projects` takes the task in. A task whose project names none (the
 * project was deleted, or renamed by another program) is placed by its area instead.
 */
export const hasKnownProject = (task: Task, projects: readonly Project[]) =>
  !!task.project && projects.some((project) => belongsToProject(task, project));

/** Whether the task's area names an area of `areas`. */
export const hasKnownArea = (task: Task, areas: readonly Area[]) =>
  !!task.area && areas.some((area) => refersTo(task.area, area.title));

/** A task filed straight under the area: it names the area and no project of `projects`. */
export const isDirectAreaTask = (task: Task, area: Area, projects: readonly Project[]) =>
  refersTo(task.area, area.title) && !hasKnownProject(task, projects);

/**
 * A task that no project and no area of the vault takes in: it names neither, or only ones
 * that are gone. No Area lists it, so no task is listed nowhere.
 */
export const isOrphanTask = (task: Task, projects: readonly Project[], areas: readonly Area[]) =>
  !hasKnownProject(task, projects) && !hasKnownArea(task, areas);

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
