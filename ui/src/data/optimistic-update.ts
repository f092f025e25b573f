import type { MutationOptions, QueryClient } from '@tanstack/react-query';
import type { VaultError } from '../platform';
import { putEntityInCache } from './cache-operations';
import type { CommandResult } from './command-result';
import { formatCommandError } from './error-format';
import type { EntityKeys } from './query-keys';
import { markOwnWrite } from './recent-write';
import { failOperation } from './toasts';

interface Entity {
  id: string;
}

/**
 * How an update record changes an entity: fields taken as given, and fields where the
 * empty string clears the value. Null or missing leaves a field unchanged.
 */
export interface UpdateFields<T> {
  asGiven: readonly (keyof T)[];
  clearable: readonly (keyof T)[];
}

/** The entity as it will look after the update, for showing before the core answers. */
export function applyUpdate<T extends Entity>(
  entity: T,
  update: Entity,
  fields: UpdateFields<T>,
): T {
  const next = { ...entity };
  const record = next as Record<keyof T, unknown>;
  const given = update as Partial<Record<keyof T, unknown>>;
  for (const field of fields.asGiven) {
    const value = given[field];
    if (value != null) record[field] = value;
  }
  for (const field of fields.clearable) {
    const value = given[field];
    if (value != null) record[field] = value === '' ? null : value;
  }
  return next;
}

export interface OptimisticSnapshot<T> {
  list: T[] | undefined;
  single: T | undefined;
}

export interface OptimisticUpdate<T extends Entity, U extends Entity> {
  keys: EntityKeys;
  fields: UpdateFields<T>;
  send: (update: U) => Promise<CommandResult<T, VaultError>>;
  /** The operation name of the failure toast, e.g. "Updating task". */
  operation: string;
}

/**
 * An update shown at once in the cache when the entity is cached under its own key, sent
 * to the core, replaced by the core's answer, and rolled back when the core refuses.
 * Shared by every entity kind the UI edits.
 */
export function optimisticUpdateMutation<T extends Entity, U extends Entity>(
  client: QueryClient,
  { keys, fields, send, operation }: OptimisticUpdate<T, U>,
): MutationOptions<T, Error, U, OptimisticSnapshot<T>> {
  return {
    onMutate: async (update) => {
      markOwnWrite();
      // A list fetch already under way would overwrite the optimistic record.
      await Promise.all([
        client.cancelQueries({ queryKey: keys.list, exact: true }),
        client.cancelQueries({ queryKey: keys.single(update.id), exact: true }),
      ]);
      const snapshot: OptimisticSnapshot<T> = {
        list: client.getQueryData<T[]>(keys.list),
        single: client.getQueryData<T>(keys.single(update.id)),
      };
      if (snapshot.single) {
        putEntityInCache(client, keys, update.id, applyUpdate(snapshot.single, update, fields));
      }
      return snapshot;
    },
    mutationFn: async (update) => {
      markOwnWrite();
      const result = await send(update);
      if (result.status === 'error')
        throw failOperation(operation, formatCommandError(result.error));
      return result.data;
    },
    onSuccess: (entity) => {
      markOwnWrite();
      putEntityInCache(client, keys, entity.id, entity);
    },
    onError: (_error, update, snapshot) => {
      if (snapshot?.list !== undefined) client.setQueryData(keys.list, snapshot.list);
      if (snapshot?.single !== undefined)
        client.setQueryData(keys.single(update.id), snapshot.single);
    },
  };
}
