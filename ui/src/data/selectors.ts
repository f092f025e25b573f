import type { Area, Project, Task } from '../platform';
import {
  completionPercent,
  isFinishedTask,
  isActiveArea,
  isActiveProject,
  isOrphanProject,
  taskCounts,
} from '../rules/membership';
import { referencedTitles } from '../rules/references';

const NO_TASKS: readonly Task[] = [];
const NO_PROJECTS: readonly Project[] = [];

/** Builds a value on first use and keeps it. */
function lazy<T>(build: () => T): () => T {
  let value: T | undefined;
  let built = false;
  return () => {
    if (!built) {
      value = build();
      built = true;
    }
    return value as T;
  };
}

const byId = <T extends { id: string }>(list: readonly T[]) => {
  const map = new Map<string, T>();
  // The first of two records with one id wins, as a scan from the start would find it.
  for (const entry of list) if (!map.has(entry.id)) map.set(entry.id, entry);
  return map;
};

/**
 * The entries of a list grouped under every title their reference names, in list order. A
 * vault of 10,000 tasks is read once per change instead of once per project or area.
 */
function groupByReference<T>(
  list: readonly T[],
  reference: (entry: T) => string | null | undefined,
): Map<string, T[]> {
  const groups = new Map<string, T[]>();
  for (const entry of list) {
    for (const title of referencedTitles(reference(entry))) {
      const group = groups.get(title);
      if (group) group.push(entry);
      else groups.set(title, [entry]);
    }
  }
  return groups;
}

/**
 * The completion percent of every project title the tasks name, over the tasks that name
 * it (as `getProjectCompletion` counts them). A plain object, so the query cache can keep
 * the same object while an edit changes no task's project or status.
 */
export function completionByProjectTitle(tasks: readonly Task[]): Record<string, number> {
  const counts = new Map<string, { all: number; finished: number }>();
  for (const task of tasks) {
    const finished = isFinishedTask(task);
    for (const title of referencedTitles(task.project)) {
      const count = counts.get(title) ?? { all: 0, finished: 0 };
      count.all += 1;
      if (finished) count.finished += 1;
      counts.set(title, count);
    }
  }
  // Without a prototype, a title such as "constructor" is an ordinary key.
  const percents = Object.create(null) as Record<string, number>;
  for (const [title, { all, finished }] of counts) {
    percents[title] = Math.round((finished / all) * 100);
  }
  return percents;
}

/**
 * Lookups over the cached lists. Membership follows the one reference rule of
 * `rules/references`: a reference names the entity whose title equals it exactly. Each
 * index is built on first use and kept for as long as the lists are the same.
 */
export function createEntitySelectors(tasks: Task[], projects: Project[], areas: Area[]) {
  const tasksById = lazy(() => byId(tasks));
  const projectsById = lazy(() => byId(projects));
  const areasById = lazy(() => byId(areas));
  const tasksByProjectTitle = lazy(() => groupByReference(tasks, (task) => task.project));
  const projectTitles = lazy(() => new Set(projects.map((project) => project.title)));
  const areaTitles = lazy(() => new Set(areas.map((area) => area.title)));
  // The title sets answer `hasKnownProject` and `hasKnownArea` without a pass over the lists.
  const namesKnown = (reference: string | null | undefined, titles: Set<string>) =>
    referencedTitles(reference).some((title) => titles.has(title));
  const hasKnownProject = (task: Task) => namesKnown(task.project, projectTitles());
  const directTasksByAreaTitle = lazy(() =>
    groupByReference(tasks, (task) => (hasKnownProject(task) ? null : task.area)),
  );
  const projectsByAreaTitle = lazy(() => groupByReference(projects, (project) => project.area));
  const completions = new Map<string, number>();

  const getTaskById = (id: string) => tasksById().get(id);
  const getProjectById = (id: string) => projectsById().get(id);
  const getAreaById = (id: string) => areasById().get(id);

  const getTasksByProjectId = (projectId: string): Task[] => {
    const project = getProjectById(projectId);
    if (!project) return [];
    return [...(tasksByProjectTitle().get(project.title) ?? NO_TASKS)];
  };
  const projectTasks = (projectId: string): readonly Task[] => {
    const project = getProjectById(projectId);
    return project ? (tasksByProjectTitle().get(project.title) ?? NO_TASKS) : NO_TASKS;
  };

  return {
    getTaskById,
    getProjectById,
    getAreaById,
    getProjectsByAreaId(areaId: string): Project[] {
      const area = getAreaById(areaId);
      if (!area) return [];
      return [...(projectsByAreaTitle().get(area.title) ?? NO_PROJECTS)];
    },
    getOrphanProjects: () => projects.filter((project) => isOrphanProject(project, areas)),
    getTasksByProjectId,
    getAreaDirectTasks(areaId: string): Task[] {
      const area = getAreaById(areaId);
      if (!area) return [];
      return [...(directTasksByAreaTitle().get(area.title) ?? NO_TASKS)];
    },
    getOrphanTasks: () =>
      tasks.filter((task) => !hasKnownProject(task) && !namesKnown(task.area, areaTitles())),
    getActiveProjects: () => projects.filter(isActiveProject),
    getActiveAreas: () => areas.filter(isActiveArea),
    getProjectCompletion: (projectId: string): number => {
      let percent = completions.get(projectId);
      if (percent === undefined) {
        percent = completionPercent(projectTasks(projectId));
        completions.set(projectId, percent);
      }
      return percent;
    },
    getTaskCounts: (projectId: string) => taskCounts(projectTasks(projectId)),
  };
}

export type EntitySelectors = ReturnType<typeof createEntitySelectors>;
