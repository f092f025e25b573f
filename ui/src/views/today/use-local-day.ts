import { useEffect, useState } from 'react';
import { todayText } from '../../rules/dates';

/**
 * Today's local date as YYYY-MM-DD, turning over at local midnight even while no data
 * changes (a window left open overnight shows the new day's tasks).
 */
export function useLocalDay(): string {
  const [day, setDay] = useState(() => todayText());
  useEffect(() => {
    const now = new Date();
    const midnight = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1);
    // A second past midnight, so a timer that fires early still lands on the new day.
    const timer = setTimeout(() => setDay(todayText()), midnight.getTime() - now.getTime() + 1000);
    return () => clearTimeout(timer);
  }, [day]);
  // A day change noticed on any render (a woken machine whose timer ran late) counts too.
  const current = todayText();
  if (current !== day) setDay(current);
  return current;
}
