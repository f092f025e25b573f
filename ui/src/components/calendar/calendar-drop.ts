import type { DragData } from '../../rules/drag-ids';

/** A card being dragged and the day it was on. */
export interface CalendarDrag {
  taskId: string;
  sourceDate: string;
}

export type CalendarDrop =
  | { type: 'move'; taskId: string; from: string; to: string; beforeTaskId: string | null }
  | { type: 'reorder'; date: string; draggedId: string; targetId: string }
  | { type: 'none' };

const NONE: CalendarDrop = { type: 'none' };

/** The day a droppable belongs to: a day's own area, or the day of a card on it. */
export function dayOfTarget(over: DragData | null | undefined): string | null {
  if (over?.type === 'day') return over.date;
  if (over?.type === 'calendar-task') return over.sourceDate;
  return null;
}

/**
 * What a drop does: onto another day's area the card goes to that day's end, onto a card
 * of another day it takes that card's place, onto a card of its own day it reorders the
 * day, and anywhere else nothing happens.
 */
export function planCalendarDrop(drag: CalendarDrag | null, over: DragData | null): CalendarDrop {
  if (!drag || !over) return NONE;
  if (over.type === 'day') {
    return over.date === drag.sourceDate
      ? NONE
      : {
          type: 'move',
          taskId: drag.taskId,
          from: drag.sourceDate,
          to: over.date,
          beforeTaskId: null,
        };
  }
  if (over.type !== 'calendar-task' || over.taskId === drag.taskId) return NONE;
  if (over.sourceDate === drag.sourceDate) {
    return {
      type: 'reorder',
      date: over.sourceDate,
      draggedId: drag.taskId,
      targetId: over.taskId,
    };
  }
  return {
    type: 'move',
    taskId: drag.taskId,
    from: drag.sourceDate,
    to: over.sourceDate,
    beforeTaskId: over.taskId,
  };
}
