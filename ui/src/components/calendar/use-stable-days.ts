import { useEffect, useMemo, useRef } from 'react';

const sameItems = <T>(a: readonly T[], b: readonly T[]) =>
  a.length === b.length && a.every((item, index) => item === b[index]);

/**
 * The lists per day, each keeping the previous render's array while it holds the same
 * items: a change to one task then redraws only the days it touches, not the whole grid.
 */
export function useStableDays<T>(
  byDay: Readonly<Record<string, T[]>>,
): Readonly<Record<string, T[]>> {
  const previous = useRef<Readonly<Record<string, T[]>>>({});
  const stable = useMemo(() => {
    const before = previous.current;
    const result: Record<string, T[]> = {};
    for (const [day, list] of Object.entries(byDay)) {
      const kept = before[day];
      result[day] = kept && sameItems(kept, list) ? kept : list;
    }
    return result;
  }, [byDay]);
  useEffect(() => {
    previous.current = stable;
  }, [stable]);
  return stable;
}
