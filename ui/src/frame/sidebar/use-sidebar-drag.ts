import {
  KeyboardSensor,
  PointerSensor,
  closestCenter,
  useSensor,
  useSensors,
  type CollisionDetection,
  type DragEndEvent,
  type DragOverEvent,
  type DragStartEvent,
} from '@dnd-kit/core';
import { useRef, useState } from 'react';
import type { DragData } from '../../rules/drag-ids';
import type { SidebarOrderActions } from '../../state/use-sidebar-order';
import { SIDEBAR_KEYBOARD_CODES, sidebarKeyboardCoordinates } from './keyboard-moves';
import {
  accepts,
  dragFrom,
  planDrop,
  planHover,
  type SidebarAction,
  type SidebarDrag,
} from './sidebar-drag';

const dataOf = (entry: { data: { current?: unknown } } | null) =>
  (entry?.data.current as DragData | undefined) ?? null;

/** Only droppables the dragged kind can land on compete for the closest centre. */
export const sidebarCollisions: CollisionDetection = (args) => {
  const kind = dragFrom(dataOf(args.active))?.kind;
  return closestCenter({
    ...args,
    droppableContainers: args.droppableContainers.filter((container) =>
      accepts(kind, container.data.current as DragData | undefined),
    ),
  });
};

/**
 * The sidebar's drag as a small machine: idle, or dragging an area or a project. Hovering
 * applies moves at once; the drop adds a reorder within a project's group.
 */
export function useSidebarDrag(order: SidebarOrderActions) {
  const [drag, setDrag] = useState<SidebarDrag | null>(null);
  const [overId, setOverId] = useState<string | null>(null);
  // Handlers run between renders; they read the latest drag and order here.
  const current = useRef<{ drag: SidebarDrag | null; order: SidebarOrderActions }>({
    drag: null,
    order,
  });
  current.current.order = order;

  const sensors = useSensors(
    useSensor(PointerSensor, { activationConstraint: { distance: 8 } }),
    useSensor(KeyboardSensor, {
      coordinateGetter: sidebarKeyboardCoordinates,
      keyboardCodes: SIDEBAR_KEYBOARD_CODES,
    }),
  );

  const enter = (next: SidebarDrag | null) => {
    current.current.drag = next;
    setDrag(next);
  };

  const apply = (action: SidebarAction) => {
    const { order: actions, drag: now } = current.current;
    switch (action.type) {
      case 'reorder-areas':
        actions.reorderAreas(action.draggedId, action.targetId);
        break;
      case 'move-project':
        actions.moveProjectToArea(action.projectId, action.from, action.to);
        if (now?.kind === 'project') enter({ ...now, group: action.to });
        break;
      case 'reorder-projects':
        actions.reorderProjectsInArea(action.group, action.draggedId, action.targetId);
        break;
      case 'none':
        break;
    }
  };

  const onDragStart = ({ active }: DragStartEvent) => enter(dragFrom(dataOf(active)));

  const onDragOver = ({ over }: DragOverEvent) => {
    setOverId(over ? String(over.id) : null);
    apply(planHover(current.current.drag, dataOf(over)));
  };

  const onDragEnd = ({ over }: DragEndEvent) => {
    apply(planDrop(current.current.drag, dataOf(over)));
    enter(null);
    setOverId(null);
  };

  const onDragCancel = () => {
    enter(null);
    setOverId(null);
  };

  return { drag, overId, sensors, onDragStart, onDragOver, onDragEnd, onDragCancel };
}
