import type { QueryClient } from '@tanstack/react-query';
import type { CreateTaskOptions, Task, VaultError } from '../platform';
import { unwrapReference } from '../rules/references';
import { todayDateString } from '../text/dates';
import { removeTaskFromCache, updateTaskInCache } from './cache-operations';
import { commands } from './command-access';
import type { CommandResult } from './command-result';
import { createLabel, deleteLabel, updateLabel } from './step-labels';
import { createTask } from './task-writes';
import { chooseStep, newStepId, sendWrite } from './write-steps';

// The task writes the commands make (menus, palette, shortcuts): each answers the command's
// result record and leaves the cache as the core answered.

/** The text a project or area reference links to, or null when there is none. */
export function linkTarget(reference: string | null): string | null {
  return reference === null ? null : unwrapReference(reference);
}

export async function scheduleTaskToday(
  client: QueryClient,
  task: Task,
  step?: string,
): Promise<CommandResult<Task, VaultError>> {
  const update = { id: task.id, scheduled: todayDateString() };
  const result = await sendWrite(chooseStep(step), updateLabel(task.title, update), (id) =>
    commands.updateTask(update, id),
  );
  if (result.status === 'ok') updateTaskInCache(client, task.id, result.data);
  return result;
}

/** A new task with the title, status, links and dates of another; its body starts empty. */
export function duplicateTask(
  client: QueryClient,
  task: Task,
  step?: string,
): Promise<CommandResult<Task, VaultError>> {
  return createTask(
    client,
    {
      title: task.title,
      status: task.status,
      projectId: linkTarget(task.project),
      areaId: linkTarget(task.area),
      scheduled: task.scheduled,
      due: task.due,
      deferUntil: task.deferUntil,
    },
    step,
  );
}

/** Moves a task's file to the system trash, or deletes it for good, and drops it from the cache. */
export async function deleteTask(
  client: QueryClient,
  task: Task,
  permanent: boolean,
  step?: string,
): Promise<CommandResult<null, VaultError>> {
  const result = await sendWrite(chooseStep(step), deleteLabel(task.title), (id) =>
    commands.deleteTask(task.id, permanent, id),
  );
  if (result.status === 'ok') removeTaskFromCache(client, task.id);
  return result;
}

/**
 * Creates a task and writes its body, as one step (a link's new task). A body that cannot
 * be written leaves the task created: the answer is then the creation's.
 */
export async function createTaskWithBody(
  client: QueryClient,
  options: CreateTaskOptions,
  body: string | undefined,
): Promise<CommandResult<Task, VaultError>> {
  const step = newStepId();
  const created = await createTask(client, options, step);
  if (created.status === 'error' || !body) return created;
  const update = { id: created.data.id, body };
  const written = await sendWrite({ id: step }, createLabel(created.data.title), (id) =>
    commands.updateTask(update, id),
  );
  if (written.status === 'error') return created;
  updateTaskInCache(client, created.data.id, written.data);
  return written;
}
