import type { FixedViewId } from '../rules/fixed-views';

export type NavViewId = FixedViewId;

/** What the main view shows. */
export type Selection =
  | { type: 'nav'; id: NavViewId }
  | { type: 'area'; id: string }
  | { type: 'project'; id: string }
  | { type: 'no-area' };

export const TODAY: Selection = { type: 'nav', id: 'today' };

export function selectionsEqual(a: Selection, b: Selection): boolean {
  if (a.type !== b.type) return false;
  if (a.type === 'no-area' || b.type === 'no-area') return true;
  return a.id === b.id;
}

/** Fixed views are always valid; an area or project only while the cache holds it. */
export function isSelectionValid(
  selection: Selection,
  known: { areaIds: ReadonlySet<string>; projectIds: ReadonlySet<string> },
): boolean {
  switch (selection.type) {
    case 'nav':
    case 'no-area':
      return true;
    case 'area':
      return known.areaIds.has(selection.id);
    case 'project':
      return known.projectIds.has(selection.id);
    default:
      return exhaustive(selection);
  }
}

export function exhaustive(value: never): never {
  throw new Error(`Unexpected value: ${JSON.stringify(value)}`);
}
