/**
 * A file named for an empty title takes its first title's name, and its id (a hash of the path)
 * changes with it. Whoever keeps ids (selection, open pages, stored orders) listens here.
 */
type MoveListener = (oldId: string, newId: string) => void;

const listeners = new Set<MoveListener>();

/** Calls `listener` with every id that moved; returns the function that stops it. */
export function onEntityMoved(listener: MoveListener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Tells the listeners that the entity known as `oldId` is now `newId`. */
export function announceEntityMoved(oldId: string, newId: string): void {
  if (oldId === newId) return;
  for (const listener of listeners) listener(oldId, newId);
}
