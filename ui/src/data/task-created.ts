import type { QueryClient } from '@tanstack/react-query';
import type { Task } from '../platform';
import { addTaskToCache, updateTaskInCache } from './cache-operations';
import { taskKeys } from './query-keys';

/**
 * A task the quick entry window created shows at once, before the watcher reports the new
 * file. When the watcher was quicker, the task is already listed and only replaced.
 */
export function receiveCreatedTask(client: QueryClient, task: Task): void {
  const listed = client.getQueryData<Task[]>(taskKeys.list)?.some((each) => each.id === task.id);
  if (listed) updateTaskInCache(client, task.id, task);
  else addTaskToCache(client, task);
}
