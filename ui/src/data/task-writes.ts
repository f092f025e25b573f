import type { MutationOptions, QueryClient } from '@tanstack/react-query';
import type { CreateTaskOptions, Task, TaskUpdate } from '../platform';
import { addTaskToCache, removeTaskFromCache, updateTaskInCache } from './cache-operations';
import { commands } from './command-access';
import { formatCommandError } from './error-format';
import { queryKeys } from './query-keys';
import { markOwnWrite } from './recent-write';
import { failOperation } from './toasts';

/** The empty string clears a reference or date; null or missing leaves it unchanged. */
const clearable = (value: string) => (value === '' ? null : value);

/** The task as it will look after the update, for showing before the core answers. */
export function applyTaskUpdate(task: Task, update: TaskUpdate): Task {
  const next = { ...task };
  if (update.title != null) next.title = update.title;
  if (update.status != null) next.status = update.status;
  if (update.body != null) next.body = update.body;
  if (update.project != null) next.project = clearable(update.project);
  if (update.area != null) next.area = clearable(update.area);
  if (update.scheduled != null) next.scheduled = clearable(update.scheduled);
  if (update.due != null) next.due = clearable(update.due);
  if (update.deferUntil != null) next.deferUntil = clearable(update.deferUntil);
  return next;
}

interface TaskSnapshot {
  list: Task[] | undefined;
  single: Task | undefined;
}

/** Updates a task at once in the cache, sends it, and rolls back when the core refuses. */
export function taskUpdateMutation(
  client: QueryClient,
): MutationOptions<Task, Error, TaskUpdate, TaskSnapshot> {
  return {
    onMutate: async (update) => {
      markOwnWrite();
      // A list fetch already under way would overwrite the optimistic record.
      await Promise.all([
        client.cancelQueries({ queryKey: queryKeys.tasks, exact: true }),
        client.cancelQueries({ queryKey: queryKeys.task(update.id), exact: true }),
      ]);
      const snapshot: TaskSnapshot = {
        list: client.getQueryData<Task[]>(queryKeys.tasks),
        single: client.getQueryData<Task>(queryKeys.task(update.id)),
      };
      if (snapshot.single) {
        updateTaskInCache(client, update.id, applyTaskUpdate(snapshot.single, update));
      }
      return snapshot;
    },
    mutationFn: async (update) => {
      markOwnWrite();
      const result = await commands.updateTask(update);
      if (result.status === 'error') {
        throw failOperation('Updating task', formatCommandError(result.error));
      }
      return result.data;
    },
    onSuccess: (task) => {
      markOwnWrite();
      updateTaskInCache(client, task.id, task);
    },
    onError: (_error, update, snapshot) => {
      if (snapshot?.list !== undefined) client.setQueryData(queryKeys.tasks, snapshot.list);
      if (snapshot?.single !== undefined) {
        client.setQueryData(queryKeys.task(update.id), snapshot.single);
      }
    },
  };
}

export function taskCreateMutation(
  client: QueryClient,
): MutationOptions<Task, Error, CreateTaskOptions> {
  return {
    mutationFn: async (options) => {
      markOwnWrite();
      const result = await commands.createTask(options);
      if (result.status === 'error') {
        throw failOperation('Creating task', formatCommandError(result.error));
      }
      return result.data;
    },
    onSuccess: (task) => {
      markOwnWrite();
      addTaskToCache(client, task);
    },
  };
}

/** Deletes a task file for good (used to abandon a new, untitled task). */
export function taskDeleteMutation(
  client: QueryClient,
): MutationOptions<null, Error, string, { list: Task[] | undefined }> {
  return {
    onMutate: async (id) => {
      markOwnWrite();
      await client.cancelQueries({ queryKey: queryKeys.tasks, exact: true });
      const list = client.getQueryData<Task[]>(queryKeys.tasks);
      removeTaskFromCache(client, id);
      return { list };
    },
    mutationFn: async (id) => {
      markOwnWrite();
      const result = await commands.deleteTask(id, true);
      if (result.status === 'error') {
        throw failOperation('Deleting task', formatCommandError(result.error));
      }
      return null;
    },
    onSuccess: () => markOwnWrite(),
    onError: (_error, _id, snapshot) => {
      if (snapshot?.list !== undefined) client.setQueryData(queryKeys.tasks, snapshot.list);
    },
  };
}
