import type { QueryClient } from '@tanstack/react-query';
import type { Project, Task } from '../platform';
import { projectKeys, taskKeys, type EntityKeys } from './query-keys';

interface Entity {
  id: string;
}

/**
 * Stores an entity under its key and in place of the list element with that id; an entity
 * that answers under a new id (its file took its title's name) leaves the old key.
 */
export function putEntityInCache<T extends Entity>(
  client: QueryClient,
  keys: EntityKeys,
  id: string,
  entity: T,
): void {
  if (entity.id !== id) client.removeQueries({ queryKey: keys.single(id), exact: true });
  client.setQueryData(keys.single(entity.id), entity);
  client.setQueryData<T[]>(keys.list, (list) =>
    list?.map((element) => (element.id === id ? entity : element)),
  );
}

/** Puts a task into the list (creating the list when none is cached) and under its key. */
export function addTaskToCache(client: QueryClient, task: Task): void {
  client.setQueryData<Task[]>(taskKeys.list, (list) => [...(list ?? []), task]);
  client.setQueryData(taskKeys.single(task.id), task);
}

/** Stores a task under its key and in place of the list element with that id. */
export function updateTaskInCache(client: QueryClient, id: string, task: Task): void {
  putEntityInCache(client, taskKeys, id, task);
}

/** Drops a task from the list and its own key (the detail panel is `deleteTaskFromCache`'s). */
export function removeTaskFromCache(client: QueryClient, id: string): void {
  client.setQueryData<Task[]>(taskKeys.list, (list) => list?.filter((task) => task.id !== id));
  client.removeQueries({ queryKey: taskKeys.single(id), exact: true });
}

export function updateProjectInCache(client: QueryClient, id: string, project: Project): void {
  putEntityInCache(client, projectKeys, id, project);
}
