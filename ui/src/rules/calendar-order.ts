import { insertAt, mergeStoredIds, mergeStoredOrder, reorderByDrop } from './order';

/** Per-day order of a calendar (date text YYYY-MM-DD to task ids); held, never stored. */
export type DayOrders = Readonly<Record<string, readonly string[]>>;

/**
 * The day orders after the placed tasks changed. With the same dates shown each day keeps
 * its ids that are still placed there, then the newly placed ones in base order; after
 * navigation (`sameDates` false) every day starts again in base order.
 */
export function nextDayOrders(
  previous: DayOrders | null,
  placedByDate: Readonly<Record<string, readonly string[]>>,
  sameDates: boolean,
): Record<string, string[]> {
  return Object.fromEntries(
    Object.entries(placedByDate).map(([date, ids]) => [
      date,
      mergeStoredIds(ids, sameDates ? previous?.[date] : null),
    ]),
  );
}

export function calendarOrder(orders: DayOrders, write: (next: DayOrders) => void) {
  const day = (date: string) => [...(orders[date] ?? [])];
  return {
    getOrderedTasks: <T extends { id: string }>(date: string, tasks: readonly T[]) =>
      mergeStoredOrder(tasks, orders[date]),
    reorderTasksInDay: (date: string, draggedId: string, targetId: string) => {
      const next = reorderByDrop(day(date), draggedId, targetId);
      if (next) write({ ...orders, [date]: next });
    },
    moveTaskToDay: (taskId: string, sourceDate: string, targetDate: string, index?: number) => {
      write({
        ...orders,
        [sourceDate]: day(sourceDate).filter((id) => id !== taskId),
        [targetDate]: insertAt(day(targetDate), taskId, index),
      });
    },
    /** The id's position in the day's order, or the order's length when absent. */
    getInsertIndex: (date: string, taskId: string) => {
      const index = day(date).indexOf(taskId);
      return index < 0 ? day(date).length : index;
    },
  };
}
