import { useMemo, useState } from 'react';
import { calendarOrder, nextDayOrders, type DayOrders } from '../../rules/calendar-order';

/**
 * The per-day order a calendar holds while it is shown. With the same days shown a day
 * keeps its order as tasks come and go; once other days are shown it starts afresh.
 */
export function useDayOrders(
  placed: Readonly<Record<string, readonly string[]>>,
  days: readonly string[],
) {
  const daysKey = days.join(',');
  const [held, setHeld] = useState<{ daysKey: string; orders: DayOrders } | null>(null);
  const orders = useMemo(
    () => nextDayOrders(held?.orders ?? null, placed, held?.daysKey === daysKey),
    [held, placed, daysKey],
  );
  return useMemo(
    () => calendarOrder(orders, (next) => setHeld({ daysKey, orders: next })),
    [orders, daysKey],
  );
}
