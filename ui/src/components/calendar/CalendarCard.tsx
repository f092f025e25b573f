import { useDraggable, useDroppable } from '@dnd-kit/core';
import type { ReactNode } from 'react';
import { dragIds, type DragData } from '../../rules/drag-ids';

interface CalendarCardProps {
  taskId: string;
  date: string;
  children: ReactNode;
}

/** A card on a day: dragged to another day, and a place to drop another card before. */
export function CalendarCard({ taskId, date, children }: CalendarCardProps) {
  const id = dragIds.calendarCard(date, taskId);
  const data: DragData = { type: 'calendar-task', taskId, sourceDate: date };
  const draggable = useDraggable({ id, data });
  const droppable = useDroppable({ id, data });
  return (
    <div
      ref={(node) => {
        draggable.setNodeRef(node);
        droppable.setNodeRef(node);
      }}
      {...draggable.listeners}
      data-dragging={draggable.isDragging || undefined}
      className="min-w-0 data-[dragging]:opacity-50"
    >
      {children}
    </div>
  );
}
