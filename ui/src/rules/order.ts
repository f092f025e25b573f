/**
 * Stored manual orders are lists of ids. The shown order is the stored ids that are still
 * members, in stored order, then the members the stored list does not name, in base order.
 * Stored lists are only written on user action, so they may name ids that are gone.
 */

/** The item key of a Today heading inside a section's stored order. */
export const HEADING_KEY_PREFIX = 'heading:';
export const headingKey = (headingId: string) => `${HEADING_KEY_PREFIX}${headingId}`;
export const isHeadingKey = (key: string) => key.startsWith(HEADING_KEY_PREFIX);
export const headingIdOfKey = (key: string) =>
  isHeadingKey(key) ? key.slice(HEADING_KEY_PREFIX.length) : null;

/**
 * The ids in shown order. `keep` lets stored entries pass that are not members (the heading
 * entries of a Today section). Each id shows once, even when a stored list repeats it.
 */
export function mergeStoredIds(
  memberIds: readonly string[],
  stored: readonly string[] | null | undefined,
  keep: (key: string) => boolean = () => false,
): string[] {
  if (!stored) return [...memberIds];
  const members = new Set(memberIds);
  const placed = new Set<string>();
  const result: string[] = [];
  for (const id of stored) {
    if (placed.has(id) || !(members.has(id) || keep(id))) continue;
    placed.add(id);
    result.push(id);
  }
  for (const id of memberIds) {
    if (placed.has(id)) continue;
    placed.add(id);
    result.push(id);
  }
  return result;
}

/** The members in shown order. */
export function mergeStoredOrder<T extends { id: string }>(
  members: readonly T[],
  stored: readonly string[] | null | undefined,
): T[] {
  if (!stored) return [...members];
  const byId = new Map(members.map((member) => [member.id, member]));
  return mergeStoredIds(
    members.map((member) => member.id),
    stored,
  ).map((id) => byId.get(id)!);
}

/** Moves one entry to another index; the rest keep their relative order. */
export function arrayMove<T>(list: readonly T[], from: number, to: number): T[] {
  const result = [...list];
  if (from < 0 || from >= list.length || to < 0 || to >= list.length) return result;
  const [moved] = result.splice(from, 1);
  result.splice(to, 0, moved!);
  return result;
}

/**
 * The order after dropping `dragged` on `target` within one list: the dragged entry takes
 * the target's index, so it lands after the target when moving down and before it when
 * moving up. Null when either is missing or both are the same (nothing to store).
 */
export function reorderByDrop(
  keys: readonly string[],
  dragged: string,
  target: string,
): string[] | null {
  const from = keys.indexOf(dragged);
  const to = keys.indexOf(target);
  if (from < 0 || to < 0 || from === to) return null;
  return arrayMove(keys, from, to);
}

/** The order after moving one entry a step up (-1) or down (+1); null at either end. */
export function reorderByStep(keys: readonly string[], key: string, step: -1 | 1): string[] | null {
  const from = keys.indexOf(key);
  const to = from + step;
  if (from < 0 || to < 0 || to >= keys.length) return null;
  return arrayMove(keys, from, to);
}

/**
 * Where a new task goes: directly after `afterKey` when the shown list holds it, else at
 * the end. The new id is first taken out, since the cache may already list it at the end.
 */
export function placeNewId(
  shownIds: readonly string[],
  newId: string,
  afterKey: string | null | undefined,
): string[] {
  const ids = shownIds.filter((id) => id !== newId);
  const after = afterKey == null ? -1 : ids.indexOf(afterKey);
  if (after < 0) return [...ids, newId];
  ids.splice(after + 1, 0, newId);
  return ids;
}

/**
 * Both orders after moving a task from one list to another: out of the source, into the
 * target before the task it was dropped on, or at the end when dropped on the list's empty
 * area or a heading (`beforeId` null or not in the target).
 */
export function moveBetweenLists(
  sourceIds: readonly string[],
  targetIds: readonly string[],
  taskId: string,
  beforeId: string | null | undefined,
): { source: string[]; target: string[] } {
  const source = sourceIds.filter((id) => id !== taskId);
  const target = targetIds.filter((id) => id !== taskId);
  const before = beforeId == null ? -1 : target.indexOf(beforeId);
  if (before < 0) target.push(taskId);
  else target.splice(before, 0, taskId);
  return { source, target };
}

/** Inserts an id at an index (clamped), or at the end without one; drops an earlier copy. */
export function insertAt(ids: readonly string[], id: string, index?: number | null): string[] {
  const result = ids.filter((entry) => entry !== id);
  const at = index == null ? result.length : Math.max(0, Math.min(index, result.length));
  result.splice(at, 0, id);
  return result;
}
