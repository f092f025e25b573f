import type { MutationOptions, QueryClient } from '@tanstack/react-query';
import type { ConflictField, Task, TaskConflictDiff } from '../platform';
import { removeTaskFromCache, updateTaskInCache } from './cache-operations';
import { commands } from './command-access';
import { formatCommandError } from './error-format';
import { queryKeys, taskKeys } from './query-keys';
import { conflictLabel } from './step-labels';
import { chooseStep, sendWrite } from './write-steps';
import { failOperation } from './toasts';

/** What a conflict copy holds that its task does not, read from the files as they are now. */
export async function fetchTaskConflict(id: string, copyId: string): Promise<TaskConflictDiff> {
  const result = await commands.getTaskConflict(id, copyId);
  if (result.status === 'error') throw new Error(formatCommandError(result.error));
  return result.data;
}

export interface ConflictResolution {
  id: string;
  copyId: string;
  /** The fields whose values come from the copy; none keeps the task's file whole. */
  take: ConflictField[];
}

/**
 * Writes the chosen values into the task's file and sends the copy to the recycle bin, in
 * one core command; the cache then holds the task as written and no longer the copy.
 */
export function taskConflictResolveMutation(
  client: QueryClient,
): MutationOptions<Task, Error, ConflictResolution> {
  return {
    mutationFn: async ({ id, copyId, take }) => {
      const title = client.getQueryData<Task>(taskKeys.single(id))?.title;
      const result = await sendWrite(chooseStep(undefined), conflictLabel(title), (step) =>
        commands.resolveTaskConflict(id, copyId, take, step),
      );
      if (result.status === 'error') {
        throw failOperation('Resolving a sync conflict', formatCommandError(result.error));
      }
      return result.data;
    },
    onSuccess: (task, { copyId }) => {
      updateTaskInCache(client, task.id, task);
      removeTaskFromCache(client, copyId);
      void client.invalidateQueries({ queryKey: queryKeys.skippedFiles });
    },
  };
}
