import { addDays, startOfDay } from 'date-fns';
import { isDisabledDate, type DateBounds } from './week-rows';

/** What a key does to the calendar: move the highlight, refuse a move, or commit. */
export type CalendarKeyOutcome =
  | { type: 'move'; date: Date }
  | { type: 'refuse' }
  | { type: 'commit'; date: Date }
  | { type: 'ignore' };

const DAY_STEPS: Record<string, number> = {
  ArrowUp: -7,
  ArrowDown: 7,
  ArrowLeft: -1,
  ArrowRight: 1,
  PageUp: -28,
  PageDown: 28,
};

/** The calendar's key table while the search field is empty. */
export function calendarKey(
  key: string,
  highlighted: Date,
  today: Date,
  bounds: DateBounds,
): CalendarKeyOutcome {
  const step = DAY_STEPS[key];
  let target: Date | null = null;
  if (step !== undefined) target = addDays(highlighted, step);
  else if (key === 'Home') target = startOfDay(today);
  else if (key === 'Enter') {
    return isDisabledDate(highlighted, bounds)
      ? { type: 'refuse' }
      : { type: 'commit', date: highlighted };
  }
  if (!target) return { type: 'ignore' };
  return isDisabledDate(target, bounds) ? { type: 'refuse' } : { type: 'move', date: target };
}

/**
 * The next enabled result after (or before, with step -1) the highlighted one; the
 * highlight stays where it is when there is none.
 */
export function stepResult(disabled: readonly boolean[], current: number, step: 1 | -1): number {
  for (let index = current + step; index >= 0 && index < disabled.length; index += step) {
    if (!disabled[index]) return index;
  }
  return current;
}

/** The first enabled result, or -1 when every result is out of bounds. */
export const firstEnabled = (disabled: readonly boolean[]) => disabled.indexOf(false);
