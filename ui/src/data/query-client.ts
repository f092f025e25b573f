import { QueryClient } from '@tanstack/react-query';
import { watchListFetches } from './list-fetches';
import { isRetryable } from './toasts';

const SECOND = 1000;
const MINUTE = 60 * SECOND;

/**
 * The main window's cache: one retry after a second, no refetch on focus. List fetches
 * also refresh the per-entity keys.
 */
export function createQueryClient(): QueryClient {
  const client = new QueryClient({
    defaultOptions: {
      queries: {
        staleTime: 5 * MINUTE,
        gcTime: 10 * MINUTE,
        retry: 1,
        retryDelay: SECOND,
        refetchOnWindowFocus: false,
      },
      mutations: {
        retry: (failures, error) => failures < 1 && isRetryable(error),
        retryDelay: SECOND,
      },
    },
  });
  watchListFetches(client);
  return client;
}

export const LIST_STALE_TIME = MINUTE;
export const PREFERENCES_STALE_TIME = 5 * MINUTE;
