import type { ReactNode } from 'react';
import { CARD_DATE, CARD_TASK } from './calendar-drop';

interface CalendarCardProps {
  taskId: string;
  date: string;
  /** This card is the one being dragged: it stays in place, faded. */
  dragging: boolean;
  children: ReactNode;
}

/** A card on a day: the calendar's drag starts from it and can drop a card before it. */
export function CalendarCard({ taskId, date, dragging, children }: CalendarCardProps) {
  return (
    <div
      {...{ [CARD_TASK]: taskId, [CARD_DATE]: date }}
      data-dragging={dragging || undefined}
      className="min-w-0 data-[dragging]:opacity-50"
    >
      {children}
    </div>
  );
}
