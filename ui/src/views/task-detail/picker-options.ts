import type { EntityOption } from '../../components/EntityPicker';
import { findReferenced, unwrapReference } from '../../rules/references';

interface Entity {
  id: string;
  title: string;
}

/**
 * The entity a task's project or area reference names: by title as every view matches, and
 * in the detail panel also by id, so that a reference holding an id still shows.
 */
export function currentEntity<T extends Entity>(
  entities: readonly T[],
  reference: string | null,
): T | undefined {
  if (!reference) return undefined;
  const unwrapped = unwrapReference(reference);
  return findReferenced(entities, reference) ?? entities.find((entity) => entity.id === unwrapped);
}

/**
 * The picker's choices: the active entities in base order, with the current one first
 * when it is not active itself (a paused project, an archived area), so that it shows.
 */
export function pickerOptions<T extends Entity>(
  active: readonly T[],
  current: T | undefined,
): EntityOption[] {
  const shown = current && !active.some((entity) => entity.id === current.id) ? [current] : [];
  return [...shown, ...active].map((entity) => ({ value: entity.id, label: entity.title }));
}
