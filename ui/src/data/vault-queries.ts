import { queryOptions, type QueryClient } from '@tanstack/react-query';
import type { Area, Project, Task } from '../platform';
import { commands } from './command-access';
import type { CommandResult } from './command-result';
import { formatCommandError } from './error-format';
import { queryKeys } from './query-keys';
import { LIST_STALE_TIME } from './query-client';
import { failOperation } from './toasts';
import { noteListRevision } from './vault-revision';

/**
 * Reads one list whole. The vault revision is read first: the list holds at least the
 * changes up to it, so outside changes after it can be applied to the list as they come.
 */
async function fetchList<T>(
  client: QueryClient,
  operation: string,
  call: () => Promise<CommandResult<T[]>>,
): Promise<T[]> {
  // Sent first, so the core answers it first: the core runs commands in arrival order.
  const current = commands.getVaultChanges(null).catch(() => undefined);
  const result = await call();
  if (result.status === 'error') throw failOperation(operation, formatCommandError(result.error));
  const revision = await current;
  // A core without revisions answers nothing usable: outside changes then refetch the lists.
  if (revision?.status === 'ok' && typeof revision.data?.revision === 'number') {
    noteListRevision(client, revision.data.revision);
  }
  return result.data;
}

export const tasksQuery = queryOptions<Task[]>({
  queryKey: queryKeys.tasks,
  queryFn: ({ client }) => fetchList(client, 'Loading tasks', commands.listTasks),
  staleTime: LIST_STALE_TIME,
});

export const projectsQuery = queryOptions<Project[]>({
  queryKey: queryKeys.projects,
  queryFn: ({ client }) => fetchList(client, 'Loading projects', commands.listProjects),
  staleTime: LIST_STALE_TIME,
});

export const areasQuery = queryOptions<Area[]>({
  queryKey: queryKeys.areas,
  queryFn: ({ client }) => fetchList(client, 'Loading areas', commands.listAreas),
  staleTime: LIST_STALE_TIME,
});
