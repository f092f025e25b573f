import type { QueryClient } from '@tanstack/react-query';

/**
 * Per cache, the vault revision up to which every cached list holds the core's records.
 * Applying the changes after a lower revision again is harmless (a record is put or dropped
 * by id), so a list read lowers it to the revision read just before that list.
 */
const synced = new WeakMap<QueryClient, number>();

export function syncedRevision(client: QueryClient): number | undefined {
  return synced.get(client);
}

/** A list was read after the core reported `revision`. */
export function noteListRevision(client: QueryClient, revision: number): void {
  const known = synced.get(client);
  synced.set(client, known === undefined ? revision : Math.min(known, revision));
}

/** Every cached list now holds the changes up to `revision`. */
export function setSyncedRevision(client: QueryClient, revision: number): void {
  synced.set(client, revision);
}

/** The cache was emptied: nothing is known until the next list read. */
export function forgetSyncedRevision(client: QueryClient): void {
  synced.delete(client);
}
