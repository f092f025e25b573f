import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { persistedIn } from './persisted-storage';

export type IdOrder = string[];
export type OrderMap = Record<string, IdOrder>;
export type TodayHeading = Record<string, unknown>;

export interface DisplayOrders {
  sidebarAreaOrder: IdOrder | null;
  sidebarProjectOrder: OrderMap | null;
  inboxOrder: IdOrder | null;
  projectTaskOrder: OrderMap | null;
  areaTaskOrder: OrderMap | null;
  todaySectionOrder: OrderMap | null;
  todayHeadings: Record<string, TodayHeading> | null;
  kanbanColumnOrder: Record<string, OrderMap> | null;
}

interface DisplayOrderState extends DisplayOrders {
  setSidebarAreaOrder: (ids: IdOrder) => void;
  setSidebarProjectOrder: (key: string, ids: IdOrder) => void;
  setSidebarProjectOrderBatch: (orders: OrderMap) => void;
  setInboxOrder: (ids: IdOrder) => void;
  setProjectTaskOrder: (projectId: string, ids: IdOrder) => void;
  setAreaTaskOrder: (areaId: string, ids: IdOrder) => void;
  setTodaySectionOrder: (key: string, ids: IdOrder) => void;
  setTodayHeading: (id: string, heading: TodayHeading) => void;
  deleteTodayHeading: (id: string) => void;
  setKanbanColumnOrder: (board: string, column: string, ids: IdOrder) => void;
  resetAllOrder: () => void;
  /** Every order that names `oldId`, as an entry or as a key, names `newId` instead. */
  replaceId: (oldId: string, newId: string) => void;
}

const noOrders = (): DisplayOrders => ({
  sidebarAreaOrder: null,
  sidebarProjectOrder: null,
  inboxOrder: null,
  projectTaskOrder: null,
  areaTaskOrder: null,
  todaySectionOrder: null,
  todayHeadings: null,
  kanbanColumnOrder: null,
});

/** The orders alone, without the store's functions. */
export const pickOrders = (state: DisplayOrders): DisplayOrders => ({
  sidebarAreaOrder: state.sidebarAreaOrder,
  sidebarProjectOrder: state.sidebarProjectOrder,
  inboxOrder: state.inboxOrder,
  projectTaskOrder: state.projectTaskOrder,
  areaTaskOrder: state.areaTaskOrder,
  todaySectionOrder: state.todaySectionOrder,
  todayHeadings: state.todayHeadings,
  kanbanColumnOrder: state.kanbanColumnOrder,
});

const PROJECT_BOARD_PREFIX = 'project-';

/** The orders with one id replaced wherever it stands: in lists and as a key. */
function ordersWithId(orders: DisplayOrders, oldId: string, newId: string): DisplayOrders {
  const ids = (order: IdOrder) => order.map((id) => (id === oldId ? newId : id));
  const list = (order: IdOrder | null) => order && ids(order);
  const key = (name: string) =>
    name === oldId
      ? newId
      : name === PROJECT_BOARD_PREFIX + oldId
        ? PROJECT_BOARD_PREFIX + newId
        : name;
  const map = <V>(entries: Record<string, V> | null, value: (v: V) => V) =>
    entries &&
    Object.fromEntries(Object.entries(entries).map(([name, v]) => [key(name), value(v)]));
  return {
    sidebarAreaOrder: list(orders.sidebarAreaOrder),
    sidebarProjectOrder: map(orders.sidebarProjectOrder, ids),
    inboxOrder: list(orders.inboxOrder),
    projectTaskOrder: map(orders.projectTaskOrder, ids),
    areaTaskOrder: map(orders.areaTaskOrder, ids),
    todaySectionOrder: map(orders.todaySectionOrder, ids),
    todayHeadings: orders.todayHeadings,
    kanbanColumnOrder: map(orders.kanbanColumnOrder, (columns) => map(columns, ids)!),
  };
}

/** The user's manual orderings, kept across restarts under "display-order-storage". */
export const useDisplayOrderStore = create<DisplayOrderState>()(
  persist(
    (set) => ({
      ...noOrders(),
      setSidebarAreaOrder: (ids) => set({ sidebarAreaOrder: ids }),
      setSidebarProjectOrder: (key, ids) =>
        set((state) => ({ sidebarProjectOrder: { ...state.sidebarProjectOrder, [key]: ids } })),
      setSidebarProjectOrderBatch: (orders) =>
        set((state) => ({ sidebarProjectOrder: { ...state.sidebarProjectOrder, ...orders } })),
      setInboxOrder: (ids) => set({ inboxOrder: ids }),
      setProjectTaskOrder: (projectId, ids) =>
        set((state) => ({ projectTaskOrder: { ...state.projectTaskOrder, [projectId]: ids } })),
      setAreaTaskOrder: (areaId, ids) =>
        set((state) => ({ areaTaskOrder: { ...state.areaTaskOrder, [areaId]: ids } })),
      setTodaySectionOrder: (key, ids) =>
        set((state) => ({ todaySectionOrder: { ...state.todaySectionOrder, [key]: ids } })),
      setTodayHeading: (id, heading) =>
        set((state) => ({ todayHeadings: { ...state.todayHeadings, [id]: heading } })),
      deleteTodayHeading: (id) =>
        set((state) => {
          const rest = { ...state.todayHeadings };
          delete rest[id];
          return { todayHeadings: Object.keys(rest).length > 0 ? rest : null };
        }),
      setKanbanColumnOrder: (board, column, ids) =>
        set((state) => ({
          kanbanColumnOrder: {
            ...state.kanbanColumnOrder,
            [board]: { ...state.kanbanColumnOrder?.[board], [column]: ids },
          },
        })),
      resetAllOrder: () => set(noOrders()),
      replaceId: (oldId, newId) => set((state) => ordersWithId(state, oldId, newId)),
    }),
    persistedIn<DisplayOrderState, DisplayOrders>('display-order-storage', pickOrders),
  ),
);
