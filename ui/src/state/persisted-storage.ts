import {
  createJSONStorage,
  type PersistOptions,
  type PersistStorage,
  type StorageValue,
} from 'zustand/middleware';
import { logger } from '../system/logger';

export const STORE_VERSION = 1;

/**
 * Local storage as JSON, refusing a stored value whose `version` is not the number 1: an
 * older or newer layout, a value without a version, or "1" written as text. The store then
 * starts from its defaults until the next change rewrites the value.
 */
function versionedStorage<Persisted>(key: string): PersistStorage<Persisted> {
  const json = createJSONStorage<Persisted>(() => localStorage)!;
  const accept = (value: StorageValue<Persisted> | null) => {
    if (value === null || value.version === STORE_VERSION) return value;
    logger.error(`Discarding stored ${key}: version ${JSON.stringify(value.version)} is not 1`);
    return null;
  };
  return {
    ...json,
    // Local storage answers at once, never with a promise.
    getItem: (name) => accept(json.getItem(name) as StorageValue<Persisted> | null),
  };
}

/**
 * Persistence shared by the view-state stores: `{"state": ..., "version": 1}` in local
 * storage, rewritten whole on every change. A stored value of another version is
 * discarded; otherwise each stored top-level field replaces its default.
 */
export function persistedIn<State, Persisted>(
  key: string,
  pick: (state: State) => Persisted,
  sanitise: (stored: Partial<Persisted>) => Partial<Persisted> = (stored) => stored,
): PersistOptions<State, Persisted> {
  return {
    name: key,
    version: STORE_VERSION,
    storage: versionedStorage<Persisted>(key),
    partialize: pick,
    merge: (stored, current) => {
      if (typeof stored !== 'object' || stored === null) return current;
      return { ...current, ...sanitise(stored as Partial<Persisted>) };
    },
  };
}
