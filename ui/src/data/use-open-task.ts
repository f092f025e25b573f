import { useQuery } from '@tanstack/react-query';
import { useCallback } from 'react';
import type { Task } from '../platform';
import { commands } from './command-access';
import { formatCommandError } from './error-format';
import { queryKeys } from './query-keys';
import { LIST_STALE_TIME } from './query-client';
import { tasksQuery } from './vault-queries';

/**
 * The one task the detail panel shows, under its own key: seeded from the list, refetched
 * alone after every vault change (also the UI's own echoes, so an outside edit made while
 * the user types is seen), and a keystroke's update touches this record and its list
 * element only. Undefined when the id names no task in the list.
 */
export function useOpenTask(id: string | null): Task | undefined {
  const select = useCallback(
    (tasks: Task[]) => (id === null ? undefined : tasks.find((task) => task.id === id)),
    [id],
  );
  const listed = useQuery({ ...tasksQuery, select }).data;
  const single = useQuery({
    queryKey: queryKeys.task(id ?? ''),
    queryFn: async () => {
      const result = await commands.getTask(id!);
      if (result.status === 'error') throw new Error(formatCommandError(result.error));
      return result.data;
    },
    enabled: listed !== undefined,
    initialData: listed,
    staleTime: LIST_STALE_TIME,
  }).data;
  return listed === undefined ? undefined : (single ?? listed);
}
