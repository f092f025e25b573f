import {
  closestCenter,
  DndContext,
  DragOverlay,
  PointerSensor,
  useSensor,
  useSensors,
  type DragEndEvent,
  type DragOverEvent,
  type DragStartEvent,
} from '@dnd-kit/core';
import { useCallback, useMemo, useRef, useState, type ReactNode } from 'react';
import type { Task } from '../../platform';
import type { DragData } from '../../rules/drag-ids';
import { DragPreview, type DragPreviewData } from './DragPreview';
import {
  ListDragRegistryContext,
  ListDragStateContext,
  type ListDragRegistry,
  type ListDragState,
  type RegisteredList,
} from './drag-registry';
import { gapFor, resolveDrop } from './list-drop';

export interface ListDragHandlers {
  /** A task dropped on another list, before the task it was dropped on (or at the end). */
  onTaskMove?: (
    taskId: string,
    sourceListId: string,
    targetListId: string,
    overTaskId: string | null,
  ) => void;
  /** A task dropped within its own list: the list's tasks in their new order. */
  onTasksReorder?: (listId: string, tasks: Task[]) => void;
  /** A drop within a list with headings: dragged and target item keys. */
  onItemsReorder?: (listId: string, draggedKey: string, targetKey: string) => void;
  /** Which lists accept tasks from other lists; all of them when not given. */
  canDropInContainer?: (listId: string) => boolean;
}

export type DraggableData = DragData & { preview?: DragPreviewData };

const acceptAll = () => true;
const dataOf = (entry: { data: { current?: unknown } } | null) =>
  (entry?.data.current as DraggableData | undefined) ?? null;

/**
 * One drag handler for all lists of a view: pointer drags start after 8 px, the target is
 * the row, heading or empty list whose centre is closest, and a task hovering another list
 * opens a one-row gap there. The keyboard moves go through the same callbacks.
 */
export function ListDragContext({
  children,
  onTaskMove,
  onTasksReorder,
  onItemsReorder,
  canDropInContainer = acceptAll,
}: ListDragHandlers & { children: ReactNode }) {
  const lists = useRef(new Map<string, RegisteredList>());
  const [state, setState] = useState<ListDragState>({ active: null, gap: null, dropMark: null });
  const [preview, setPreview] = useState<DragPreviewData | null>(null);
  // Whether the last hover opened a gap; the drop then has no fly-back animation.
  const [gapShown, setGapShown] = useState(false);
  const handlers = useRef({ onTaskMove, onTasksReorder, onItemsReorder, canDropInContainer });
  handlers.current = { onTaskMove, onTasksReorder, onItemsReorder, canDropInContainer };

  const sensors = useSensors(useSensor(PointerSensor, { activationConstraint: { distance: 8 } }));

  const reorderTasks = useCallback((listId: string, taskId: string, keys: readonly string[]) => {
    const list = lists.current.get(listId);
    if (!list) return;
    const byId = new Map(list.tasks().map((task) => [task.id, task]));
    const tasks = keys.flatMap((key) => byId.get(key) ?? []);
    handlers.current.onTasksReorder?.(listId, tasks);
    setState((current) => ({ ...current, dropMark: { listId, taskId } }));
  }, []);

  const moveTask = useCallback(
    (taskId: string, from: string, to: string, overTaskId: string | null) => {
      handlers.current.onTaskMove?.(taskId, from, to, overTaskId);
      setState({ active: null, gap: null, dropMark: { listId: to, taskId } });
    },
    [],
  );

  const registry = useMemo<ListDragRegistry>(
    () => ({
      register: (listId, list) => {
        lists.current.set(listId, list);
        return () => {
          if (lists.current.get(listId) === list) lists.current.delete(listId);
        };
      },
      moveToAdjacentList: (listId, taskId, direction) => {
        if (!handlers.current.onTaskMove) return false;
        const ordered = [...lists.current.entries()]
          .map(([id, list]) => ({ id, list, element: list.element() }))
          .filter((entry) => entry.element !== null)
          .sort((a, b) =>
            a.element!.compareDocumentPosition(b.element!) & Node.DOCUMENT_POSITION_FOLLOWING
              ? -1
              : 1,
          );
        const at = ordered.findIndex((entry) => entry.id === listId);
        for (let index = at + direction; index >= 0 && index < ordered.length; index += direction) {
          const target = ordered[index]!;
          if (!handlers.current.canDropInContainer(target.id)) continue;
          // Down lands at the top of the next list, up at the end of the previous one.
          const firstTask = target.list.keys().find((key) => !key.startsWith('heading:'));
          moveTask(taskId, listId, target.id, direction === 1 ? (firstTask ?? null) : null);
          return true;
        }
        return false;
      },
      reorderByKeys: (listId, taskId, keys) => reorderTasks(listId, taskId, keys),
      consumeDropMark: (listId) =>
        setState((current) =>
          current.dropMark?.listId === listId ? { ...current, dropMark: null } : current,
        ),
    }),
    [moveTask, reorderTasks],
  );

  const onDragStart = ({ active }: DragStartEvent) => {
    const data = dataOf(active);
    setPreview(data?.preview ?? null);
    setGapShown(false);
    setState((current) => ({ ...current, active: data, gap: null }));
  };

  const onDragOver = ({ active, over }: DragOverEvent) => {
    const gap = gapFor(dataOf(active), dataOf(over), handlers.current.canDropInContainer);
    setGapShown(gap !== null);
    setState((current) =>
      current.gap?.listId === gap?.listId && current.gap?.beforeKey === gap?.beforeKey
        ? current
        : { ...current, gap },
    );
  };

  const onDragEnd = ({ active, over }: DragEndEvent) => {
    const data = dataOf(active);
    setPreview(null);
    setState((current) => ({ ...current, active: null, gap: null }));
    if (!data) return;
    const action = resolveDrop(data, dataOf(over), {
      keysOf: (listId) => lists.current.get(listId)?.keys(),
      reordersItems: (listId) =>
        Boolean(lists.current.get(listId)?.reordersItems && handlers.current.onItemsReorder),
      canDropInContainer: handlers.current.canDropInContainer,
    });
    switch (action.type) {
      case 'move':
        moveTask(action.taskId, action.from, action.to, action.overTaskId);
        break;
      case 'reorder-items':
        handlers.current.onItemsReorder?.(action.listId, action.dragged, action.target);
        break;
      case 'reorder-tasks':
        reorderTasks(action.listId, action.taskId, action.keys);
        break;
      case 'none':
        break;
    }
  };

  const onDragCancel = () => {
    setPreview(null);
    setState((current) => ({ ...current, active: null, gap: null }));
  };

  return (
    <ListDragRegistryContext.Provider value={registry}>
      <ListDragStateContext.Provider value={state}>
        <DndContext
          sensors={sensors}
          collisionDetection={closestCenter}
          onDragStart={onDragStart}
          onDragOver={onDragOver}
          onDragEnd={onDragEnd}
          onDragCancel={onDragCancel}
        >
          {children}
          {/* After a gap showed, the copy would fly back to the source list, so it just goes. */}
          <DragOverlay dropAnimation={gapShown ? null : undefined}>
            {preview ? <DragPreview preview={preview} /> : null}
          </DragOverlay>
        </DndContext>
      </ListDragStateContext.Provider>
    </ListDragRegistryContext.Provider>
  );
}
