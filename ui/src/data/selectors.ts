import type { Area, Project, Task } from '../platform';
import {
  belongsToProject,
  completionPercent,
  isActiveArea,
  isActiveProject,
  isDirectAreaTask,
  isOrphanProject,
  isOrphanTask,
  projectInArea,
  taskCounts,
} from '../rules/membership';

/**
 * Lookups over the cached lists. Membership follows the one reference rule of
 * `rules/references`: a reference names the entity whose title equals it exactly.
 */
export function createEntitySelectors(tasks: Task[], projects: Project[], areas: Area[]) {
  const getTaskById = (id: string) => tasks.find((task) => task.id === id);
  const getProjectById = (id: string) => projects.find((project) => project.id === id);
  const getAreaById = (id: string) => areas.find((area) => area.id === id);

  const getTasksByProjectId = (projectId: string): Task[] => {
    const project = getProjectById(projectId);
    if (!project) return [];
    return tasks.filter((task) => belongsToProject(task, project));
  };

  return {
    getTaskById,
    getProjectById,
    getAreaById,
    getProjectsByAreaId(areaId: string): Project[] {
      const area = getAreaById(areaId);
      if (!area) return [];
      return projects.filter((project) => projectInArea(project, area));
    },
    getOrphanProjects: () => projects.filter(isOrphanProject),
    getTasksByProjectId,
    getAreaDirectTasks(areaId: string): Task[] {
      const area = getAreaById(areaId);
      if (!area) return [];
      return tasks.filter((task) => isDirectAreaTask(task, area));
    },
    getOrphanTasks: () => tasks.filter(isOrphanTask),
    getActiveProjects: () => projects.filter(isActiveProject),
    getActiveAreas: () => areas.filter(isActiveArea),
    getProjectCompletion: (projectId: string): number =>
      completionPercent(getTasksByProjectId(projectId)),
    getTaskCounts: (projectId: string) => taskCounts(getTasksByProjectId(projectId)),
  };
}

export type EntitySelectors = ReturnType<typeof createEntitySelectors>;
