import type { MutationOptions, QueryClient } from '@tanstack/react-query';
import type { CreateTaskOptions, Task, TaskUpdate } from '../platform';
import { addTaskToCache, removeTaskFromCache } from './cache-operations';
import { commands } from './command-access';
import { formatCommandError } from './error-format';
import {
  applyUpdate,
  optimisticRemoval,
  optimisticUpdateMutation,
  type OptimisticSnapshot,
  type UpdateFields,
} from './optimistic-update';
import { taskKeys } from './query-keys';
import { sendTaskUpdate } from './task-completion';
import { markOwnWrite } from './recent-write';
import { failOperation } from './toasts';

const TASK_FIELDS: UpdateFields<Task> = {
  asGiven: ['title', 'status', 'body'],
  clearable: [
    'project',
    'area',
    'scheduled',
    'due',
    'deferUntil',
    'recurrence',
    'recurrenceFrom',
    'reminder',
  ],
};

/** The task as it will look after the update, for showing before the core answers. */
export function applyTaskUpdate(task: Task, update: TaskUpdate): Task {
  return applyUpdate(task, update, TASK_FIELDS);
}

/** Updates a task at once in the cache, sends it, and rolls back when the core refuses. */
export function taskUpdateMutation(
  client: QueryClient,
): MutationOptions<Task, Error, TaskUpdate, OptimisticSnapshot<Task>> {
  return optimisticUpdateMutation(client, {
    keys: taskKeys,
    fields: TASK_FIELDS,
    send: sendTaskUpdate(client),
    operation: 'Updating task',
  });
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
): MutationOptions<null, Error, string, OptimisticSnapshot<Task>> {
  return {
    ...optimisticRemoval<Task>(client, taskKeys, (id) => removeTaskFromCache(client, id)),
    mutationFn: async (id) => {
      markOwnWrite();
      const result = await commands.deleteTask(id, true);
      if (result.status === 'error') {
        throw failOperation('Deleting task', formatCommandError(result.error));
      }
      return null;
    },
    onSuccess: () => markOwnWrite(),
  };
}
