import { addDays, differenceInCalendarDays } from 'date-fns';
import type { Task, TaskOccurrences } from '../platform';
import { parseLocalDate, toDateText } from './dates';
import { dayOf, placementDay } from './calendar-days';
import { isRepeatingTask } from './recurrence';

/** The day the core moves a task's rule by: scheduled, else due, else deferred until. */
function anchorDay(task: Task): string | null {
  return dayOf(task.scheduled) ?? dayOf(task.due) ?? dayOf(task.deferUntil);
}

/**
 * The tasks with a faint card on each shown day (the days a repeating task comes back on,
 * drawn as cards that open the task). The core answers the anchor's next dates; a card goes
 * where the task's own card would be once it moved there (its placement keeps its distance
 * from the anchor), so a task the calendars do not place (due only, dropped) has none. A day
 * with no card is absent; cards of a day are in the order of the task list.
 */
export function occurrencesByDay(
  tasks: readonly Task[],
  occurrences: TaskOccurrences,
  days: readonly string[],
): Record<string, Task[]> {
  const shown = new Set(days);
  const result: Record<string, Task[]> = {};
  for (const task of tasks) {
    const dates = occurrences[task.id];
    if (!dates || !isRepeatingTask(task)) continue;
    const placed = placementDay(task);
    const anchor = anchorDay(task);
    if (placed === null || anchor === null) continue;
    const offset = differenceInCalendarDays(parseLocalDate(placed)!, parseLocalDate(anchor)!);
    for (const date of dates) {
      const moved = offset === 0 ? null : parseLocalDate(date);
      const day = moved ? toDateText(addDays(moved, offset)) : date;
      if (!shown.has(day)) continue;
      (result[day] ??= []).push(task);
    }
  }
  return result;
}

/**
 * What the occurrences of the vault's repeating tasks depend on, as one text: it changes when
 * a rule, a date or a status that moves them changes, and only then, so the core is asked
 * again exactly when its answer may differ. Empty when nothing repeats.
 */
export function repeatSignature(tasks: readonly Task[]): string {
  const parts: string[] = [];
  for (const task of tasks) {
    if (!isRepeatingTask(task)) continue;
    parts.push(
      [
        task.id,
        task.status,
        task.recurrence,
        task.recurrenceFrom,
        task.recurrenceStart,
        task.scheduled,
        task.due,
        task.deferUntil,
        task.completedInstances.length,
      ].join('\u0001'),
    );
  }
  return parts.join('\u0002');
}
