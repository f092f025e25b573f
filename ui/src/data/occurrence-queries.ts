import { keepPreviousData, useQuery } from '@tanstack/react-query';
import { useMemo } from 'react';
import type { Task, TaskOccurrences } from '../platform';
import { repeatSignature } from '../rules/occurrence-days';
import { commands } from './command-access';
import { queryKeys } from './query-keys';

const NONE: TaskOccurrences = {};

/**
 * The days within the shown days (first to last) the vault's repeating tasks come back on,
 * as the core expands their rules. Asked again when the days, today or a repeating task's
 * rule, dates or status change; not asked at all while nothing repeats.
 */
export function useOccurrences(
  tasks: readonly Task[],
  days: readonly string[],
  today: string,
): TaskOccurrences {
  const signature = useMemo(() => repeatSignature(tasks), [tasks]);
  const from = days[0] ?? '';
  const to = days[days.length - 1] ?? '';
  const { data } = useQuery({
    queryKey: queryKeys.occurrences(from, to, today, signature),
    queryFn: async () => {
      const result = await commands.listOccurrences(from, to, today);
      // Without an answer the calendars show the tasks' own cards alone.
      return result.status === 'ok' ? result.data : NONE;
    },
    enabled: signature !== '' && from !== '',
    staleTime: Infinity,
    // While a new answer is on its way the previous cards stay, rather than blinking out.
    placeholderData: keepPreviousData,
  });
  return signature === '' ? NONE : (data ?? NONE);
}
