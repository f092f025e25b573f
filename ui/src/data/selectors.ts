import type { Area, Project, Task } from '../platform';

/**
 * Lookups over the cached lists. Membership is tested by substring: a task belongs to a
 * project when its `project` text contains the project's title, which accepts both a bare
 * title and a wiki link.
 */
export function createEntitySelectors(tasks: Task[], projects: Project[], areas: Area[]) {
  const getTaskById = (id: string) => tasks.find((task) => task.id === id);
  const getProjectById = (id: string) => projects.find((project) => project.id === id);
  const getAreaById = (id: string) => areas.find((area) => area.id === id);

  const getTasksByProjectId = (projectId: string): Task[] => {
    const project = getProjectById(projectId);
    if (!project) return [];
    return tasks.filter((task) => task.project?.includes(project.title) ?? false);
  };

  const isFinished = (task: Task) => task.status === 'done' || task.status === 'dropped';

  return {
    getTaskById,
    getProjectById,
    getAreaById,
    getProjectsByAreaId(areaId: string): Project[] {
      const area = getAreaById(areaId);
      if (!area) return [];
      return projects.filter((project) => project.area?.includes(area.title) ?? false);
    },
    getOrphanProjects: () => projects.filter((project) => !project.area),
    getTasksByProjectId,
    getAreaDirectTasks(areaId: string): Task[] {
      const area = getAreaById(areaId);
      if (!area) return [];
      return tasks.filter((task) => !task.project && (task.area?.includes(area.title) ?? false));
    },
    getOrphanTasks: () => tasks.filter((task) => !task.project && !task.area),
    getActiveProjects: () =>
      projects.filter((project) => project.status !== 'done' && project.status !== 'paused'),
    getActiveAreas: () => areas.filter((area) => area.status !== 'archived'),
    getProjectCompletion(projectId: string): number {
      const projectTasks = getTasksByProjectId(projectId);
      if (projectTasks.length === 0) return 0;
      return Math.round((projectTasks.filter(isFinished).length / projectTasks.length) * 100);
    },
    getTaskCounts(projectId: string) {
      const projectTasks = getTasksByProjectId(projectId);
      return {
        taskCount: projectTasks.length,
        completedTaskCount: projectTasks.filter(isFinished).length,
      };
    },
  };
}

export type EntitySelectors = ReturnType<typeof createEntitySelectors>;
