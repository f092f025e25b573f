import type { MutationOptions, QueryClient } from '@tanstack/react-query';
import type { VaultError } from '../platform';
import { putEntityInCache } from './cache-operations';
import { announceEntityMoved } from './entity-moves';
import type { CommandResult } from './command-result';
import { formatCommandError } from './error-format';
import { listFetchCount } from './list-fetches';
import type { EntityKeys } from './query-keys';
import {
  announceStep,
  chooseStep,
  isCreationStep,
  sendWrite,
  takeCreationStep,
  type StepChoice,
  type StepLabel,
} from './write-steps';
import { createLabel } from './step-labels';
import { showStepToast } from './step-toasts';
import { ConflictError, failOperation } from './toasts';
import { translate } from '../text/i18n';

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

/**
 * What a write changed in the cache before the core answered, for putting back that one
 * entity if the write fails.
 */
export interface OptimisticSnapshot<T> {
  /** How often the list had been fetched when the change was made. */
  fetches: number;
  /** The entity in the list and under its own key before the change (undefined: absent). */
  listEntry: T | undefined;
  listIndex: number;
  single: T | undefined;
  /** The records the change left in the list and under the key (undefined: untouched). */
  shownInList: T | undefined;
  shownSingle: T | undefined;
}

const findIn = <T extends Entity>(list: T[] | undefined, id: string) =>
  list?.find((entity) => entity.id === id);

/** Notes where the entity stands before a write changes it. */
function takeSnapshot<T extends Entity>(
  client: QueryClient,
  keys: EntityKeys,
  id: string,
): OptimisticSnapshot<T> {
  const list = client.getQueryData<T[]>(keys.list);
  const listIndex = list?.findIndex((entity) => entity.id === id) ?? -1;
  return {
    fetches: listFetchCount(client, keys),
    listEntry: listIndex >= 0 ? list![listIndex] : undefined,
    listIndex,
    single: client.getQueryData<T>(keys.single(id)),
    shownInList: undefined,
    shownSingle: undefined,
  };
}

/** Notes what the optimistic change left on screen, to recognise it later. */
function noteShown<T extends Entity>(
  client: QueryClient,
  keys: EntityKeys,
  id: string,
  snapshot: OptimisticSnapshot<T>,
): OptimisticSnapshot<T> {
  return {
    ...snapshot,
    shownInList: findIn(client.getQueryData<T[]>(keys.list), id),
    shownSingle: client.getQueryData<T>(keys.single(id)),
  };
}

/**
 * Undoes a failed write's optimistic change for its one entity, and only where the cache
 * still shows that change. Whatever arrived meanwhile stays: other entities written or
 * created, and above all a list read from disk after the change, which shows the files as
 * they are (its records also refreshed the per-entity keys).
 */
export function putBack<T extends Entity>(
  client: QueryClient,
  keys: EntityKeys,
  id: string,
  snapshot: OptimisticSnapshot<T> | undefined,
): void {
  if (!snapshot || listFetchCount(client, keys) !== snapshot.fetches) return;
  const { listEntry, listIndex, single, shownInList, shownSingle } = snapshot;
  client.setQueryData<T[]>(keys.list, (list) => {
    if (!list || !listEntry) return list;
    const current = findIn(list, id);
    if (current === undefined && shownInList === undefined) {
      // Removed by the write: back into its old place.
      const next = [...list];
      next.splice(Math.min(listIndex, next.length), 0, listEntry);
      return next;
    }
    if (current === undefined || current !== shownInList) return list;
    return list.map((entity) => (entity === shownInList ? listEntry : entity));
  });
  const currentSingle = client.getQueryData<T>(keys.single(id));
  if (single !== undefined && currentSingle === shownSingle) {
    client.setQueryData(keys.single(id), single);
  }
}

export interface OptimisticUpdate<T extends Entity, U extends Entity> {
  keys: EntityKeys;
  fields: UpdateFields<T>;
  send: (update: U, step: string) => Promise<CommandResult<T, VaultError>>;
  /** The operation name of the failure toast, e.g. "Updating task". */
  operation: string;
  /** The history's words for the update; `entity` is the cached one before it. */
  label: (entity: T | undefined, update: U) => StepLabel;
}

/**
 * A write's variables with the step its change is part of (none: the step of this turn's
 * writes), and `quiet` for a change that offers its Undo by no toast (a field edit made in
 * the detail panel, in plain sight).
 */
export type Stepped<U> = U & { step?: string; quiet?: boolean };

// The step a mutation's write goes under and its words, chosen once when it starts (before
// the optimistic change, so the words name the entity as it was), so that a retry repeats
// the same step.
const plannedSteps = new WeakMap<object, { choice: StepChoice; label: StepLabel }>();

/**
 * The step a write goes under: the one its change gave, else the creation's for an
 * entity's first title, else one of its own.
 */
function planStep(
  variables: { id: string; step?: string; title?: string | null },
  label: StepLabel,
): { choice: StepChoice; label: StepLabel } {
  let plan = plannedSteps.get(variables);
  if (!plan) {
    const creation = variables.title != null ? takeCreationStep(variables.id) : undefined;
    const choice = creation ? { id: creation } : chooseStep(variables.step);
    // A title written under a creation's step (its first, or a field's typing that began
    // with it) names the creation.
    const named = variables.title != null && isCreationStep(choice.id);
    plan = { choice, label: named ? createLabel(variables.title ?? '') : label };
    plannedSteps.set(variables, plan);
    announceStep(choice, plan.label);
  }
  return plan;
}

const withoutStep = <U extends object>({ step: _step, quiet: _quiet, ...rest }: Stepped<U>) =>
  rest as U;

/**
 * An update shown at once in the cache when the entity is cached under its own key, sent
 * to the core, replaced by the core's answer, and rolled back when the core refuses.
 * Shared by every entity kind the UI edits.
 */
export function optimisticUpdateMutation<T extends Entity, U extends Entity>(
  client: QueryClient,
  { keys, fields, send, operation, label }: OptimisticUpdate<T, U>,
): MutationOptions<T, Error, Stepped<U>, OptimisticSnapshot<T>> {
  return {
    onMutate: async (update) => {
      const cached =
        client.getQueryData<T>(keys.single(update.id)) ??
        findIn(client.getQueryData<T[]>(keys.list), update.id);
      planStep(update, label(cached, withoutStep<U>(update)));
      // A list fetch already under way would overwrite the optimistic record.
      await Promise.all([
        client.cancelQueries({ queryKey: keys.list, exact: true }),
        client.cancelQueries({ queryKey: keys.single(update.id), exact: true }),
      ]);
      const snapshot = takeSnapshot<T>(client, keys, update.id);
      if (!snapshot.single) return snapshot;
      putEntityInCache(client, keys, update.id, applyUpdate(snapshot.single, update, fields));
      return noteShown(client, keys, update.id, snapshot);
    },
    mutationFn: async (variables) => {
      const update = withoutStep<U>(variables);
      const plan = planStep(variables, label(undefined, update));
      const result = await sendWrite(plan.choice, plan.label, (step) => send(update, step));
      if (result.status === 'error') {
        const text = formatCommandError(result.error);
        if (result.error.type === 'conflict') throw new ConflictError(text);
        throw failOperation(operation, text);
      }
      return result.data;
    },
    onSuccess: (entity, update) => {
      // A first title may have renamed the file: the record then answers under a new id.
      putEntityInCache(client, keys, update.id, entity);
      announceEntityMoved(update.id, entity.id);
      // A completion, or a move to another project or area (easily made by mistake with a
      // drag), offers its Undo at once.
      const plan = plannedSteps.get(update);
      if (!plan || update.quiet) return;
      const { key, title } = plan.label;
      const done = (entity as { status?: string }).status === 'done';
      if (key === 'move')
        showStepToast(translate('history.toast.moved', { title }), plan.choice.id);
      else if (key === 'complete' && done)
        showStepToast(translate('history.toast.completed', { title }), plan.choice.id);
    },
    onError: (_error, update, snapshot) => {
      // Nothing was shown before the answer when the entity had no key of its own.
      if (snapshot?.shownSingle !== undefined) putBack(client, keys, update.id, snapshot);
    },
  };
}

/**
 * A write that takes the entity off the screen at once (list and own key) and puts that
 * one entity back in its place when the core refuses.
 */
export function optimisticRemoval<T extends Entity>(
  client: QueryClient,
  keys: EntityKeys,
  remove: (id: string) => void,
): Pick<MutationOptions<unknown, Error, string, OptimisticSnapshot<T>>, 'onMutate' | 'onError'> {
  return {
    onMutate: async (id) => {
      await client.cancelQueries({ queryKey: keys.list, exact: true });
      const snapshot = takeSnapshot<T>(client, keys, id);
      remove(id);
      return noteShown(client, keys, id, snapshot);
    },
    onError: (_error, id, snapshot) => putBack(client, keys, id, snapshot),
  };
}
