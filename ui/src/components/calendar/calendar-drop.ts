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

/** The attributes that tell the calendar's drag which card was pressed, and on which day. */
export const CARD_TASK = 'data-card-task';
export const CARD_DATE = 'data-card-date';
export const cardSelector = (date: string) => `[${CARD_DATE}="${date}"]`;

/** A card on the day under the pointer, with its box on screen. */
export interface CardBox {
  taskId: string;
  rect: { left: number; top: number; right: number; bottom: number };
}

/**
 * What a drop at `point` lands on: the card of `day` under the pointer, else the day's own
 * area, else nothing. Only the days are drop targets while dragging, so the card is found
 * among that day's cards alone when the pointer is released.
 */
export function dropTargetAt(
  day: string | null,
  point: { x: number; y: number } | null,
  cards: readonly CardBox[],
): DragData | null {
  if (day === null) return null;
  const card = point
    ? cards.find(
        ({ rect }) =>
          point.x >= rect.left &&
          point.x <= rect.right &&
          point.y >= rect.top &&
          point.y <= rect.bottom,
      )
    : undefined;
  return card
    ? { type: 'calendar-task', taskId: card.taskId, sourceDate: day }
    : { type: 'day', date: day };
}
