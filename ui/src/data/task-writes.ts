import type { MutationOptions, QueryClient } from '@tanstack/react-query';
import type { CreateTaskOptions, Task, TaskUpdate, VaultError } from '../platform';
import { addTaskToCache, removeTaskFromCache } from './cache-operations';
import { commands } from './command-access';
import type { CommandResult } from './command-result';
import { formatCommandError } from './error-format';
import {
  applyUpdate,
  optimisticRemoval,
  optimisticUpdateMutation,
  type OptimisticSnapshot,
  type Stepped,
  type UpdateFields,
} from './optimistic-update';
import { taskKeys } from './query-keys';
import { createLabel, deleteLabel, updateLabel } from './step-labels';
import { sendTaskUpdate } from './task-completion';
import { failOperation } from './toasts';
import {
  chooseStep,
  forgetStep,
  noteCreationStep,
  sendWrite,
  takeCreationStep,
} from './write-steps';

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
): MutationOptions<Task, Error, Stepped<TaskUpdate>, OptimisticSnapshot<Task>> {
  return optimisticUpdateMutation(client, {
    keys: taskKeys,
    fields: TASK_FIELDS,
    send: sendTaskUpdate(client),
    operation: 'Updating task',
    label: (task, update) => updateLabel(task?.title, update),
  });
}

/**
 * Creates a task file and puts the task into the cache. The step is the creation's own
 * unless given; the task's first title joins it.
 */
export async function createTask(
  client: QueryClient,
  options: CreateTaskOptions,
  step?: string,
): Promise<CommandResult<Task, VaultError>> {
  const choice = chooseStep(step);
  const result = await sendWrite(choice, createLabel(options.title ?? ''), (id) =>
    commands.createTask(options, id),
  );
  if (result.status === 'ok') {
    addTaskToCache(client, result.data);
    if (!options.title) noteCreationStep(result.data.id, choice.id);
  }
  return result;
}

export function taskCreateMutation(
  client: QueryClient,
): MutationOptions<Task, Error, CreateTaskOptions> {
  return {
    mutationFn: async (options) => {
      const result = await createTask(client, options);
      if (result.status === 'error') {
        throw failOperation('Creating task', formatCommandError(result.error));
      }
      return result.data;
    },
  };
}

/**
 * Deletes a task file for good (used to abandon a new, untitled task): under its creation's
 * step, which then is no step at all.
 */
export function taskDeleteMutation(
  client: QueryClient,
): MutationOptions<null, Error, string, OptimisticSnapshot<Task>> {
  return {
    ...optimisticRemoval<Task>(client, taskKeys, (id) => removeTaskFromCache(client, id)),
    mutationFn: async (id) => {
      const creation = takeCreationStep(id);
      const choice = creation ? { id: creation } : chooseStep(undefined);
      const title = client.getQueryData<Task>(taskKeys.single(id))?.title;
      const result = await sendWrite(choice, deleteLabel(title), (step) =>
        commands.deleteTask(id, true, step),
      );
      if (result.status === 'error') {
        throw failOperation('Deleting task', formatCommandError(result.error));
      }
      if (creation) forgetStep(creation);
      return null;
    },
  };
}
