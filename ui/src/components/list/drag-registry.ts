import { createContext, useContext } from 'react';
import type { Task } from '../../platform';
import type { DragData } from '../../rules/drag-ids';
import type { Gap } from './list-drop';

/** What each list of a drag context tells the context about itself. */
export interface RegisteredList {
  element: () => HTMLElement | null;
  /** The item keys as shown (task ids and "heading:" + id). */
  keys: () => readonly string[];
  tasks: () => readonly Task[];
  /** The list reorders by item keys (it holds headings). */
  reordersItems: boolean;
}

export interface DropMark {
  listId: string;
  taskId: string;
}

/** Stable for the life of the context: lists register once and read what they need. */
export interface ListDragRegistry {
  register: (listId: string, list: RegisteredList) => () => void;
  /** Moves a task to the next or previous list that accepts it; false when there is none. */
  moveToAdjacentList: (listId: string, taskId: string, direction: -1 | 1) => boolean;
  /** Reorders within a list with the keyboard, through the same callbacks as a drop. */
  reorderByKeys: (listId: string, taskId: string, keys: string[]) => void;
  /** The target list selects a dropped task and clears the mark. */
  consumeDropMark: (listId: string) => void;
}

/** Changes while a drag runs. */
export interface ListDragState {
  active: DragData | null;
  gap: Gap | null;
  dropMark: DropMark | null;
}

export const ListDragRegistryContext = createContext<ListDragRegistry | null>(null);
export const ListDragStateContext = createContext<ListDragState>({
  active: null,
  gap: null,
  dropMark: null,
});

export const useListDragRegistry = () => useContext(ListDragRegistryContext);
export const useListDragState = () => useContext(ListDragStateContext);
