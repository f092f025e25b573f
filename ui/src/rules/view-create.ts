import { placeNewId } from './order';

/**
 * What a list view registers while it is shown: creates a task after the given item key (or
 * at the view's default place), stores the new id in the view's order and yields the id;
 * null when nothing was created.
 */
export type ViewCreateHandler = (afterKey: string | null) => Promise<string | null>;

export interface CreateInOrder {
  /** Creates the task (with an empty title) and yields its id, or null on failure. */
  create: () => Promise<string | null>;
  /** The list's ids as shown at the moment the new id is placed. */
  shownIds: () => readonly string[];
  store: (ids: string[]) => void;
}

/** The shared shape of every view's create function. */
export function createInOrder({ create, shownIds, store }: CreateInOrder): ViewCreateHandler {
  return async (afterKey) => {
    const id = await create();
    if (id === null) return null;
    store(placeNewId(shownIds(), id, afterKey));
    return id;
  };
}
