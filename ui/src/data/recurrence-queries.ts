import { useQuery } from '@tanstack/react-query';
import type { RecurrenceDescription } from '../platform';
import { commands } from './command-access';
import { queryKeys } from './query-keys';

const UNREADABLE: RecurrenceDescription = { problem: null, parts: null, next: [] };

/**
 * What the core reads in a repeat rule: its parts (for words) and its next `count` dates from
 * `start` (today when null). The same rule gives the same answer, so it is asked once.
 */
export function useRecurrenceDescription(
  rule: string | null,
  start: string | null = null,
  count = 3,
) {
  return useQuery({
    queryKey: queryKeys.recurrence(rule ?? '', start, count),
    queryFn: async () => {
      const result = await commands.describeRecurrence(rule ?? '', start, count);
      return result.status === 'ok' ? result.data : UNREADABLE;
    },
    enabled: rule !== null && rule.trim() !== '',
    staleTime: Infinity,
  });
}
