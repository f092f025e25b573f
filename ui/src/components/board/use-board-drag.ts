import {
  PointerSensor,
  useSensor,
  useSensors,
  type DragEndEvent,
  type DragOverEvent,
  type DragStartEvent,
} from '@dnd-kit/core';
import { useCallback, useState } from 'react';
import type { Task } from '../../platform';
import type { DragData } from '../../rules/drag-ids';
import { placeOf, type BoardPlace, type DropTarget } from './board-drop';

/** The drag under way: the card, where it came from, and where it would land now. */
export interface DragPreview {
  task: Task;
  source: BoardPlace;
  current: BoardPlace;
  /** The card under the pointer, if any. */
  overTaskId: string | null;
}

/** Pointer drags start after 8 pixels, so a click on a card stays a click. */
export const DRAG_ACTIVATION_DISTANCE = 8;

/** What a droppable's data says about where a card would land. */
export function targetOf(data: DragData | undefined): DropTarget | null {
  switch (data?.type) {
    case 'kanban-task':
      return { kind: 'card', taskId: data.taskId, status: data.status, laneId: data.laneId };
    case 'empty-column':
      return { kind: 'column', status: data.status };
    case 'empty-swimlane':
      return { kind: 'lane', status: data.status, laneId: data.laneId };
    default:
      return null;
  }
}

const samePlace = (a: BoardPlace, b: BoardPlace) => a.status === b.status && a.laneId === b.laneId;

/**
 * One board's drag state as a small machine: idle, then dragging from start to drop or
 * cancel. `onDrop` receives the task, its source and the target under the pointer.
 */
export function useBoardDrag(
  findTask: (taskId: string) => Task | undefined,
  onDrop: (task: Task, source: BoardPlace, target: DropTarget | null) => void,
) {
  const [preview, setPreview] = useState<DragPreview | null>(null);
  const sensors = useSensors(
    useSensor(PointerSensor, { activationConstraint: { distance: DRAG_ACTIVATION_DISTANCE } }),
  );

  const onDragStart = useCallback(
    ({ active }: DragStartEvent) => {
      const data = active.data.current as DragData | undefined;
      if (data?.type !== 'kanban-task') return;
      const task = findTask(data.taskId);
      if (!task) return;
      const source = { status: data.status, laneId: data.laneId };
      setPreview({ task, source, current: source, overTaskId: null });
    },
    [findTask],
  );

  const onDragOver = useCallback(({ over }: DragOverEvent) => {
    setPreview((drag) => {
      if (!drag) return drag;
      const target = targetOf(over?.data.current as DragData | undefined);
      if (!target) return drag;
      const current = placeOf(target, drag.source);
      const overTaskId = target.kind === 'card' ? target.taskId : null;
      if (samePlace(current, drag.current) && overTaskId === drag.overTaskId) return drag;
      return { ...drag, current, overTaskId };
    });
  }, []);

  const onDragEnd = useCallback(
    ({ over }: DragEndEvent) => {
      const drag = preview;
      setPreview(null);
      if (!drag) return;
      onDrop(drag.task, drag.source, targetOf(over?.data.current as DragData | undefined));
    },
    [preview, onDrop],
  );

  const onDragCancel = useCallback(() => setPreview(null), []);

  return { preview, sensors, onDragStart, onDragOver, onDragEnd, onDragCancel };
}
