import type { QueryClient } from '@tanstack/react-query';
import type { VaultChanges } from '../platform';
import { logger } from '../system/logger';
import { commands } from './command-access';
import { queryKeys, type EntityKeys } from './query-keys';
import { forgetSyncedRevision, setSyncedRevision, syncedRevision } from './vault-revision';

interface Entity {
  id: string;
}

const areaKeys: EntityKeys = { list: queryKeys.areas, single: (id) => [...queryKeys.areas, id] };

// Records are small flat objects: comparing their JSON is enough to keep the cached object
// (and so the row drawn from it) when a change names a record that reads the same.
const sameRecord = (a: unknown, b: unknown) => JSON.stringify(a) === JSON.stringify(b);

/**
 * Puts the changed records of one kind into its list and its per-entity keys and drops the
 * removed ones. Unchanged records keep their objects, so only the rows of changed records
 * draw again.
 */
function applyKind<T extends Entity>(
  client: QueryClient,
  keys: EntityKeys,
  changed: T[],
  removed: string[],
): void {
  if (changed.length === 0 && removed.length === 0) return;
  const byId = new Map(changed.map((record) => [record.id, record]));
  const gone = new Set(removed);
  client.setQueryData<T[]>(keys.list, (list) => {
    if (!list) return list;
    const seen = new Set<string>();
    let edited = false;
    const next: T[] = [];
    for (const record of list) {
      if (gone.has(record.id)) {
        edited = true;
        continue;
      }
      const fresh = byId.get(record.id);
      seen.add(record.id);
      if (fresh && !sameRecord(fresh, record)) {
        next.push(fresh);
        edited = true;
      } else next.push(record);
    }
    for (const record of changed) {
      if (seen.has(record.id)) continue;
      next.push(record);
      edited = true;
    }
    return edited ? next : list;
  });
  for (const record of changed) {
    const key = keys.single(record.id);
    const cached = client.getQueryData(key);
    if (cached !== undefined && !sameRecord(cached, record)) client.setQueryData(key, record);
  }
  for (const id of removed) client.removeQueries({ queryKey: keys.single(id), exact: true });
}

function applyChanges(client: QueryClient, changes: VaultChanges): void {
  applyKind(
    client,
    { list: queryKeys.tasks, single: queryKeys.task },
    changes.tasks,
    changes.removedTasks,
  );
  applyKind(
    client,
    { list: queryKeys.projects, single: queryKeys.project },
    changes.projects,
    changes.removedProjects,
  );
  applyKind(client, areaKeys, changes.areas, changes.removedAreas);
}

/** Reads every observed list again; the fallback when the changes cannot be had. */
async function refetchAll(client: QueryClient): Promise<void> {
  forgetSyncedRevision(client);
  await client.invalidateQueries({ queryKey: queryKeys.vault });
}

/**
 * A list being read while the change arrives may have been read before it: it is read
 * again, and the read that was under way is dropped.
 */
async function rereadListsInFlight(client: QueryClient): Promise<void> {
  const fetching = client
    .getQueryCache()
    .findAll({ queryKey: queryKeys.vault, fetchStatus: 'fetching' })
    .filter((query) => query.queryKey.length === 2);
  await Promise.all(
    fetching.map((query) => client.invalidateQueries({ queryKey: query.queryKey, exact: true })),
  );
}

async function catchUp(client: QueryClient): Promise<void> {
  const since = syncedRevision(client);
  if (since === undefined) {
    await refetchAll(client);
    return;
  }
  const result = await commands.getVaultChanges(since);
  if (result.status === 'error') {
    logger.warn('Vault changes could not be read', result.error);
    await refetchAll(client);
    return;
  }
  if (result.data.full) {
    await refetchAll(client);
    return;
  }
  applyChanges(client, result.data);
  setSyncedRevision(client, result.data.revision);
  await rereadListsInFlight(client);
}

const queues = new WeakMap<QueryClient, Promise<void>>();

/**
 * Reaction to `vault-changed`: the core has already read the changed files, so the page
 * asks for the records changed since the revision its lists hold and puts them into the
 * cache. The app's own writes are not announced. Reactions run one after another, so an
 * older answer never lands on top of a newer one.
 */
export function handleVaultChanged(client: QueryClient): Promise<void> {
  // A file may have broken or been mended: the short list of unreadable files is read again.
  void client.invalidateQueries({ queryKey: queryKeys.skippedFiles });
  const previous = queues.get(client) ?? Promise.resolve();
  const next = previous.then(() =>
    catchUp(client).catch((error: unknown) => {
      logger.error('Vault changes could not be read', error);
    }),
  );
  queues.set(client, next);
  return next;
}
