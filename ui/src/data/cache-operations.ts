import type { QueryClient } from '@tanstack/react-query';
import type { Project, Task } from '../platform';
import { queryKeys } from './query-keys';

/** Puts a task into the list (creating the list when none is cached) and under its key. */
export function addTaskToCache(client: QueryClient, task: Task): void {
  client.setQueryData<Task[]>(queryKeys.tasks, (list) => [...(list ?? []), task]);
  client.setQueryData(queryKeys.task(task.id), task);
}

/** Stores a task under its key and in place of the list element with that id. */
export function updateTaskInCache(client: QueryClient, id: string, task: Task): void {
  client.setQueryData(queryKeys.task(id), task);
  replaceInList(client, queryKeys.tasks, id, task);
}

/** Drops a task from the list and its own key (the detail panel is `deleteTaskFromCache`'s). */
export function removeTaskFromCache(client: QueryClient, id: string): void {
  client.setQueryData<Task[]>(queryKeys.tasks, (list) => list?.filter((task) => task.id !== id));
  client.removeQueries({ queryKey: queryKeys.task(id), exact: true });
}

export function updateProjectInCache(client: QueryClient, id: string, project: Project): void {
  client.setQueryData(queryKeys.project(id), project);
  replaceInList(client, queryKeys.projects, id, project);
}

function replaceInList<T extends { id: string }>(
  client: QueryClient,
  key: readonly string[],
  id: string,
  record: T,
): void {
  client.setQueryData<T[]>(key, (list) =>
    list?.map((element) => (element.id === id ? record : element)),
  );
}
