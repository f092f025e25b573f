import { useSortable } from '@dnd-kit/sortable';
import { memo, useMemo, type MouseEvent } from 'react';
import type { Task } from '../../platform';
import { dragIds } from '../../rules/drag-ids';
import type { HeadingColor, SectionItem } from '../../rules/today-sections';
import type { EditOutcome } from '../RowTitleInput';
import { TaskRow } from '../TaskRow';
import { HeadingRow } from './HeadingRow';
import type { DraggableData } from './ListDragContext';

export const ROW_HEIGHT = 36;
/** How long the one-row gap takes to open or close. */
export const GAP_MS = 150;

export type ListItem = SectionItem<Task>;

/** One set of functions shared by every row of a list; each takes the row's item key. */
export interface RowHandlers {
  select: (key: string) => void;
  startEdit: (key: string) => void;
  endEdit: (key: string, outcome: EditOutcome) => void;
  beforeEditEnds: () => void;
  taskTitle: (taskId: string, title: string) => void;
  toggle: (taskId: string) => void;
  taskMenu: (taskId: string, event: MouseEvent) => void;
  headingTitle: (headingId: string, title: string) => void;
  headingColor: (headingId: string, color: HeadingColor) => void;
  headingDelete: (headingId: string) => void;
}

interface ListRowProps {
  index: number;
  item: ListItem;
  containerId: string;
  domId: string;
  top: number;
  /** Pushed down by one row while a task from another list hovers above it. */
  shifted: boolean;
  selected: boolean;
  editing: boolean;
  contextName: string | null;
  showScheduled: boolean;
  showDue: boolean;
  handlers: RowHandlers;
}

// Lists build their items afresh whenever any task changes; a row compares what its item
// holds, so only the row whose task record changed draws again.
const sameItem = (a: ListItem, b: ListItem) =>
  a === b || (a.type === b.type && a.id === b.id && a.data === b.data);

function sameRowProps(previous: ListRowProps, next: ListRowProps): boolean {
  for (const key of Object.keys(next) as (keyof ListRowProps)[]) {
    if (key === 'item' ? !sameItem(previous.item, next.item) : previous[key] !== next[key]) {
      return false;
    }
  }
  return true;
}

/**
 * A row's place in the list: absolutely positioned (so a long list can render only what is
 * visible), draggable unless it is being edited, and moved down when the gap opens above it.
 */
export const ListRow = memo(function ListRow({
  index,
  item,
  containerId,
  domId,
  top,
  shifted,
  selected,
  editing,
  contextName,
  showScheduled,
  showDue,
  handlers,
}: ListRowProps) {
  const data = useMemo<DraggableData>(
    () =>
      item.type === 'task'
        ? {
            type: 'task',
            taskId: item.id,
            projectId: containerId,
            preview: { kind: 'task', title: item.data.title, status: item.data.status },
          }
        : {
            type: 'heading',
            headingId: item.id,
            containerId,
            preview: { kind: 'heading', title: item.data.title, color: item.data.color },
          },
    // The item's parts, not the item: a rebuilt item with the same record keeps the data.
    [item.type, item.id, item.data, containerId],
  );
  const dragId =
    item.type === 'task'
      ? dragIds.listTask(containerId, item.id)
      : dragIds.listHeading(containerId, item.id);
  const { setNodeRef, listeners, transform, transition, isDragging } = useSortable({
    id: dragId,
    data,
    disabled: editing,
  });
  const sortShift = transform ? `translate3d(0, ${Math.round(transform.y)}px, 0)` : '';
  const gapShift = shifted ? `translate3d(0, ${ROW_HEIGHT}px, 0)` : '';

  return (
    <div
      ref={setNodeRef}
      {...listeners}
      data-index={index}
      className="absolute inset-x-0 px-2"
      style={{
        top,
        height: ROW_HEIGHT,
        transform: `${sortShift} ${gapShift}`.trim() || undefined,
        transition: transition ?? `transform ${GAP_MS}ms ease`,
        opacity: isDragging ? 0.5 : undefined,
        zIndex: isDragging ? 1 : undefined,
      }}
    >
      {item.type === 'task' ? (
        <TaskRow
          task={item.data}
          domId={domId}
          selected={selected}
          editing={editing}
          contextName={contextName}
          showScheduled={showScheduled}
          showDue={showDue}
          onSelect={handlers.select}
          onStartEdit={handlers.startEdit}
          onEndEdit={handlers.endEdit}
          onBeforeEditEnds={handlers.beforeEditEnds}
          onTitleChange={handlers.taskTitle}
          onStatusToggle={handlers.toggle}
          onContextMenu={handlers.taskMenu}
        />
      ) : (
        <HeadingRow
          heading={item.data}
          domId={domId}
          selected={selected}
          editing={editing}
          handlers={handlers}
        />
      )}
    </div>
  );
}, sameRowProps);
