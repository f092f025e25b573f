import {
  DndContext,
  DragOverlay,
  PointerSensor,
  pointerWithin,
  useSensor,
  useSensors,
  type CollisionDetection,
} from '@dnd-kit/core';
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import type { Task } from '../../platform';
import type { DragData } from '../../rules/drag-ids';
import { dayOfTarget } from './calendar-drop';
import type { CalendarModel } from './use-calendar';

/** The droppable under the pointer, a card before the day it lies on. */
const calendarCollisions: CollisionDetection = (args) => {
  const hits = pointerWithin(args);
  const card = hits.find(
    (hit) =>
      (hit.data?.droppableContainer?.data.current as DragData | undefined)?.type ===
      'calendar-task',
  );
  return card ? [card] : hits.slice(0, 1);
};

interface CalendarDndProps {
  model: CalendarModel;
  /** The floating copy of the dragged card. */
  overlay: (task: Task) => ReactNode;
  children: ReactNode;
}

/** One calendar's drag context: pointer drags after 8 pixels, a copy under the pointer. */
export function CalendarDnd({ model, overlay, children }: CalendarDndProps) {
  const { t } = useTranslation();
  const sensors = useSensors(useSensor(PointerSensor, { activationConstraint: { distance: 8 } }));
  const title = () => model.draggedTask?.title ?? '';
  return (
    <DndContext
      sensors={sensors}
      collisionDetection={calendarCollisions}
      {...model.dragHandlers}
      accessibility={{
        screenReaderInstructions: { draggable: t('calendar.dragInstructions') },
        announcements: {
          onDragStart: () => t('calendar.announce.lifted', { title: title() }),
          onDragOver: ({ over }) => {
            const date = dayOfTarget(over?.data.current as DragData | undefined);
            return date ? t('calendar.announce.over', { title: title(), date }) : undefined;
          },
          onDragEnd: () => t('calendar.announce.dropped', { title: title() }),
          onDragCancel: () => t('calendar.announce.cancelled', { title: title() }),
        },
      }}
    >
      {children}
      <DragOverlay dropAnimation={null}>
        {model.draggedTask ? overlay(model.draggedTask) : null}
      </DragOverlay>
    </DndContext>
  );
}
