import type { QueryClient } from '@tanstack/react-query';
import { projectKeys, taskKeys, type EntityKeys } from './query-keys';

const WATCHED: readonly EntityKeys[] = [taskKeys, projectKeys];
const fetchCounts = new WeakMap<QueryClient, Map<string, number>>();

const sameKey = (a: readonly unknown[], b: readonly unknown[]) =>
  a.length === b.length && a.every((part, index) => part === b[index]);

/** How many times the list under `keys` has been read from the core into this cache. */
export function listFetchCount(client: QueryClient, keys: EntityKeys): number {
  return fetchCounts.get(client)?.get(keys.list.join('/')) ?? 0;
}

/**
 * Follows every fetch of the task and project lists: counts it, so that a failed write can
 * tell whether the list on screen was read from disk after its optimistic change, and
 * copies each fetched record into that entity's own key where one is cached, so that the
 * next optimistic update starts from what is on disk.
 */
export function watchListFetches(client: QueryClient): void {
  const counts = new Map<string, number>();
  fetchCounts.set(client, counts);
  client.getQueryCache().subscribe((event) => {
    // Only fetches count; the UI's own cache writes are marked manual.
    if (event.type !== 'updated' || event.action.type !== 'success' || event.action.manual) {
      return;
    }
    const keys = WATCHED.find((entry) => sameKey(event.query.queryKey, entry.list));
    if (!keys) return;
    const name = keys.list.join('/');
    counts.set(name, (counts.get(name) ?? 0) + 1);
    const list = event.query.state.data as { id: string }[] | undefined;
    const byId = new Map(list?.map((entity) => [entity.id, entity]));
    for (const query of client.getQueryCache().findAll({ queryKey: keys.list })) {
      if (query.queryKey.length !== keys.list.length + 1) continue;
      const fetched = byId.get(String(query.queryKey.at(-1)));
      if (fetched) client.setQueryData(query.queryKey, fetched);
    }
  });
}
