import { createJSONStorage, type PersistOptions } from 'zustand/middleware';
import { logger } from '../system/logger';

export const STORE_VERSION = 1;

/**
 * Persistence shared by the view-state stores: `{"state": ..., "version": 1}` in local
 * storage, rewritten whole on every change. A stored value of another version is
 * discarded; otherwise each stored top-level field replaces its default.
 */
export function persistedIn<State, Persisted>(
  key: string,
  defaults: () => Persisted,
  pick: (state: State) => Persisted,
  sanitise: (stored: Partial<Persisted>) => Partial<Persisted> = (stored) => stored,
): PersistOptions<State, Persisted> {
  return {
    name: key,
    version: STORE_VERSION,
    storage: createJSONStorage<Persisted>(() => localStorage),
    partialize: pick,
    migrate: (_stored, version) => {
      logger.error(`Discarding stored ${key}: version ${version} is not ${STORE_VERSION}`);
      return defaults();
    },
    merge: (stored, current) => {
      if (typeof stored !== 'object' || stored === null) return current;
      return { ...current, ...sanitise(stored as Partial<Persisted>) };
    },
  };
}
