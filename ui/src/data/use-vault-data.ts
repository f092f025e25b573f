import { useQuery } from '@tanstack/react-query';
import type { Area, Project, Task } from '../platform';
import { areasQuery, projectsQuery, tasksQuery } from './vault-queries';

export const useTasks = () => useQuery(tasksQuery);
export const useProjects = () => useQuery(projectsQuery);
export const useAreas = () => useQuery(areasQuery);

const NO_TASKS: Task[] = [];
const NO_PROJECTS: Project[] = [];
const NO_AREAS: Area[] = [];

export interface VaultData {
  tasks: Task[];
  projects: Project[];
  areas: Area[];
  isLoading: boolean;
  isError: boolean;
  error: Error | null;
}

/** The three lists together; each is empty while absent. */
export function useVaultData(): VaultData {
  const tasks = useTasks();
  const projects = useProjects();
  const areas = useAreas();
  return {
    tasks: tasks.data ?? NO_TASKS,
    projects: projects.data ?? NO_PROJECTS,
    areas: areas.data ?? NO_AREAS,
    isLoading: tasks.isLoading || projects.isLoading || areas.isLoading,
    isError: tasks.isError || projects.isError || areas.isError,
    error: tasks.error ?? projects.error ?? areas.error ?? null,
  };
}
