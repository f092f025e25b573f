import { mergeStoredIds, mergeStoredOrder } from './order';

/** Stored lists of ids by key (per project, per area, per status...). */
export type OrderMap = Readonly<Record<string, readonly string[]>>;

/** One list in shown order and the way to store a new order for it. */
export interface ListOrder<T extends { id: string }> {
  orderedIds: string[];
  getOrderedTaskIds: () => string[];
  getOrderedTasks: () => T[];
  /** Stores the ids of the tasks in this order, replacing the whole list. */
  setOrder: (tasks: readonly T[]) => void;
}

/** A single stored list (the Inbox). */
export function listOrder<T extends { id: string }>(
  members: readonly T[],
  stored: readonly string[] | null | undefined,
  write: (ids: string[]) => void,
): ListOrder<T> {
  const orderedIds = mergeStoredIds(
    members.map((member) => member.id),
    stored,
  );
  return {
    orderedIds,
    getOrderedTaskIds: () => orderedIds,
    getOrderedTasks: () => mergeStoredOrder(members, stored),
    setOrder: (tasks) => write(tasks.map((task) => task.id)),
  };
}

/** One key of a keyed slot (a project's or an area's tasks). */
export function keyedListOrder<T extends { id: string }>(
  members: readonly T[],
  orders: OrderMap | null | undefined,
  key: string,
  write: (key: string, ids: string[]) => void,
): ListOrder<T> {
  return listOrder(members, orders?.[key], (ids) => write(key, ids));
}

/** A board's columns, each merged with its own stored list under the board's key. */
export interface ColumnOrder<T extends { id: string }> {
  orderedIdsByStatus: Record<string, string[]>;
  getOrderedTaskIds: (status: string) => string[];
  getOrderedTasks: (status: string) => T[];
  getOrderedTasksByStatus: () => Record<string, T[]>;
  setColumnOrder: (status: string, tasks: readonly T[]) => void;
}

export function columnOrder<T extends { id: string }>(
  tasksByStatus: Readonly<Record<string, readonly T[]>>,
  boardOrders: OrderMap | null | undefined,
  write: (status: string, ids: string[]) => void,
): ColumnOrder<T> {
  const tasksOf = (status: string) =>
    mergeStoredOrder(tasksByStatus[status] ?? [], boardOrders?.[status]);
  const orderedIdsByStatus = Object.fromEntries(
    Object.keys(tasksByStatus).map((status) => [status, tasksOf(status).map((task) => task.id)]),
  );
  return {
    orderedIdsByStatus,
    getOrderedTaskIds: (status) => orderedIdsByStatus[status] ?? [],
    getOrderedTasks: tasksOf,
    getOrderedTasksByStatus: () =>
      Object.fromEntries(Object.keys(tasksByStatus).map((status) => [status, tasksOf(status)])),
    setColumnOrder: (status, tasks) =>
      write(
        status,
        tasks.map((task) => task.id),
      ),
  };
}
