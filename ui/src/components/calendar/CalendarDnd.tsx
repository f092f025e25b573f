import {
  DndContext,
  DragOverlay,
  PointerSensor,
  pointerWithin,
  useDraggable,
  useSensor,
  useSensors,
  type DragEndEvent,
  type DragOverEvent,
} from '@dnd-kit/core';
import { getEventCoordinates } from '@dnd-kit/utilities';
import { useRef, type PointerEvent, type ReactNode, type RefObject } from 'react';
import { useText } from '../../text/use-text';
import type { Task } from '../../platform';
import type { DragData } from '../../rules/drag-ids';
import {
  CARD_DATE,
  CARD_TASK,
  cardSelector,
  dayOfTarget,
  dropTargetAt,
  type CalendarDrag,
  type CardBox,
} from './calendar-drop';
import type { CalendarModel } from './use-calendar';

/** The one draggable of a calendar: whichever card the pointer went down on. */
const CARD_DRAG_ID = 'calendar-card';

const dataOf = (entry: { data: { current?: unknown } } | null) =>
  (entry?.data.current as DragData | undefined) ?? null;

/** The cards of `day` in the calendar, with their boxes on screen now. */
function cardBoxes(root: HTMLElement | null, day: string): CardBox[] {
  if (!root) return [];
  return [...root.querySelectorAll<HTMLElement>(cardSelector(day))].map((element) => ({
    taskId: element.getAttribute(CARD_TASK) ?? '',
    rect: element.getBoundingClientRect(),
  }));
}

/** Where the pointer is at the end of a drag: where it went down, moved by the drag. */
function pointerAt({ activatorEvent, delta }: DragEndEvent) {
  const start = getEventCoordinates(activatorEvent);
  return start ? { x: start.x + delta.x, y: start.y + delta.y } : null;
}

interface CalendarDndProps {
  model: CalendarModel;
  /** The floating copy of the dragged card. */
  overlay: (task: Task) => ReactNode;
  children: ReactNode;
}

/**
 * One calendar's drag context: pointer drags after 8 pixels, a copy under the pointer.
 * The days are the only drop targets and the calendar holds one draggable, pointed at the
 * card pressed, so that a month of a thousand cards costs a drag no more than a week of
 * ten: dnd-kit measures, tests and redraws every registered target and draggable as the
 * pointer moves. Which card of the day lies under the pointer is read on release.
 */
export function CalendarDnd({ model, overlay, children }: CalendarDndProps) {
  const t = useText();
  const sensors = useSensors(useSensor(PointerSensor, { activationConstraint: { distance: 8 } }));
  const root = useRef<HTMLDivElement>(null);
  const pressed = useRef<CalendarDrag | null>(null);
  const title = () => model.draggedTask?.title ?? '';
  const { onDragStart, onDragOver, onDragEnd, onDragCancel } = model.dragHandlers;
  return (
    <DndContext
      sensors={sensors}
      collisionDetection={pointerWithin}
      onDragStart={() => {
        if (pressed.current) onDragStart(pressed.current);
      }}
      onDragOver={({ over }: DragOverEvent) => onDragOver(dayOfTarget(dataOf(over)))}
      onDragEnd={(event) => {
        const day = dayOfTarget(dataOf(event.over));
        onDragEnd(dropTargetAt(day, pointerAt(event), day ? cardBoxes(root.current, day) : []));
      }}
      onDragCancel={onDragCancel}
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
      <CardDragSource root={root} pressed={pressed}>
        {children}
      </CardDragSource>
      <DragOverlay dropAnimation={null}>
        {model.draggedTask ? overlay(model.draggedTask) : null}
      </DragOverlay>
    </DndContext>
  );
}

interface CardDragSourceProps {
  root: RefObject<HTMLDivElement | null>;
  pressed: RefObject<CalendarDrag | null>;
  children: ReactNode;
}

/**
 * Starts a drag from any card inside it. It redraws as the pointer moves; its children
 * come from above and so do not.
 */
function CardDragSource({ root, pressed, children }: CardDragSourceProps) {
  const { listeners, setNodeRef } = useDraggable({ id: CARD_DRAG_ID });
  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    const card = (event.target as Element).closest<HTMLElement>(`[${CARD_TASK}]`);
    const taskId = card?.getAttribute(CARD_TASK);
    const sourceDate = card?.getAttribute(CARD_DATE);
    if (!card || !taskId || !sourceDate || !event.currentTarget.contains(card)) return;
    pressed.current = { taskId, sourceDate };
    // The floating copy starts where this card is.
    setNodeRef(card);
    listeners?.onPointerDown?.(event);
  };
  return (
    <div ref={root} className="contents" onPointerDown={onPointerDown}>
      {children}
    </div>
  );
}
