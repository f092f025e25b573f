import { queryOptions } from '@tanstack/react-query';
import type { Area, Project, Task } from '../platform';
import { commands } from './command-access';
import type { CommandResult } from './command-result';
import { formatCommandError } from './error-format';
import { queryKeys } from './query-keys';
import { LIST_STALE_TIME } from './query-client';
import { failOperation } from './toasts';

async function fetchList<T>(
  operation: string,
  call: () => Promise<CommandResult<T[]>>,
): Promise<T[]> {
  const result = await call();
  if (result.status === 'error') throw failOperation(operation, formatCommandError(result.error));
  return result.data;
}

export const tasksQuery = queryOptions<Task[]>({
  queryKey: queryKeys.tasks,
  queryFn: () => fetchList('Loading tasks', commands.listTasks),
  staleTime: LIST_STALE_TIME,
});

export const projectsQuery = queryOptions<Project[]>({
  queryKey: queryKeys.projects,
  queryFn: () => fetchList('Loading projects', commands.listProjects),
  staleTime: LIST_STALE_TIME,
});

export const areasQuery = queryOptions<Area[]>({
  queryKey: queryKeys.areas,
  queryFn: () => fetchList('Loading areas', commands.listAreas),
  staleTime: LIST_STALE_TIME,
});
