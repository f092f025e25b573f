import { DndContext, DragOverlay, closestCenter } from '@dnd-kit/core';
import { useCallback, useId, useMemo, useState, type KeyboardEvent, type ReactNode } from 'react';
import { useText } from '../../text/use-text';
import type { Task, TaskStatus } from '../../platform';
import { taskStatusLabelKey } from '../../text/statuses';
import type { TaskCardProps } from '../card/TaskCard';
import { TaskCard } from '../card/TaskCard';
import { BoardCard } from './BoardCard';
import { BoardColumn } from './BoardColumn';
import { planDrop, type BoardAction, type BoardPlace, type DropTarget } from './board-drop';
import { boardKey, type BoardLayout } from './board-keys';
import type { BoardColumnModel, BoardRow } from './board-model';
import { CollapsedColumn } from './ColumnChrome';
import { LaneDrop, LaneHeader } from './LaneRows';
import { useBoardDrag } from './use-board-drag';

export interface BoardProps {
  /** The board's accessible name. */
  label: string;
  /** Visible columns, left to right. */
  columns: readonly BoardColumnModel[];
  collapsed: ReadonlySet<TaskStatus>;
  onCollapsedChange: (collapsed: TaskStatus[]) => void;
  hasLanes: boolean;
  canChangeLane: boolean;
  /** A CSS width for open columns. */
  columnWidth: string;
  /** Carries out what a drop or a keyboard move asks for, in order. */
  onActions: (task: Task, actions: BoardAction[]) => void;
  /** Everything a card needs besides its task and its keys. */
  cardProps: (task: Task) => Omit<TaskCardProps, 'task'>;
  onCreate?: ((status: TaskStatus) => void) | undefined;
  /** Opens a lane's project. */
  onOpenLane?: ((laneId: string) => void) | undefined;
  laneTitle?: (laneId: string) => string;
  /** Shown in a column that has no rows at all (instead of the drop box). */
  emptyColumnContent?: ReactNode;
}

const modKey = (event: KeyboardEvent) => event.ctrlKey || event.metaKey;

/** Columns of cards in one drag context, with the keyboard path for every move. */
export function Board({
  label,
  columns,
  collapsed,
  onCollapsedChange,
  hasLanes,
  canChangeLane,
  columnWidth,
  onActions,
  cardProps,
  onCreate,
  onOpenLane,
  laneTitle,
  emptyColumnContent,
}: BoardProps) {
  const t = useText();
  const hintId = useId();
  // A card to focus once it shows in the given column: after a keyboard move the card
  // reaches its new column only when the update has landed.
  const [focusRequest, setFocusRequest] = useState<{
    taskId: string;
    status: TaskStatus;
  } | null>(null);
  const [announcement, setAnnouncement] = useState('');
  const clearFocus = useCallback(() => setFocusRequest(null), []);

  const byStatus = useMemo(
    () => new Map(columns.map((column) => [column.status, column])),
    [columns],
  );
  const findTask = useCallback(
    (taskId: string) => {
      for (const column of columns) {
        const card = column.cards.find((one) => one.taskId === taskId);
        if (card) return card.task;
      }
      return undefined;
    },
    [columns],
  );
  const columnTaskIds = useCallback(
    (status: TaskStatus) => byStatus.get(status)?.cards.map((card) => card.taskId) ?? [],
    [byStatus],
  );

  const move = useCallback(
    (task: Task, source: BoardPlace, target: DropTarget | null) => {
      const actions = planDrop({
        taskId: task.id,
        source,
        target,
        hasLanes,
        canChangeLane,
        columnTaskIds,
      });
      if (actions.length > 0) onActions(task, actions);
      return actions;
    },
    [hasLanes, canChangeLane, columnTaskIds, onActions],
  );
  const drag = useBoardDrag(findTask, move);

  const expand = (status: TaskStatus) =>
    onCollapsedChange([...collapsed].filter((one) => one !== status));
  const collapse = (status: TaskStatus) => onCollapsedChange([...collapsed, status]);

  const layout: BoardLayout = {
    statuses: columns.map((column) => column.status),
    collapsed,
    cards: (status) => byStatus.get(status)?.cards ?? [],
    lanes: hasLanes ? (status) => byStatus.get(status)?.lanes ?? [] : null,
  };

  const announce = (task: Task, actions: BoardAction[]) => {
    const last = actions.at(-1);
    if (!last) return;
    if (last.type === 'status') {
      setAnnouncement(
        t('board.announce.status', {
          title: task.title,
          status: t(taskStatusLabelKey(last.status)),
        }),
      );
    } else if (last.type === 'lane') {
      setAnnouncement(
        t('board.announce.lane', { title: task.title, lane: laneTitle?.(last.laneId) ?? '' }),
      );
    } else {
      const lane = last.taskIds.filter((id) => {
        const card = byStatus.get(last.status)?.cards.find((one) => one.taskId === id);
        return card?.laneId === last.laneId;
      });
      setAnnouncement(
        t('board.announce.position', {
          title: task.title,
          position: lane.indexOf(task.id) + 1,
          count: lane.length,
        }),
      );
    }
  };

  const onCardKey = (task: Task, place: BoardPlace) => (event: KeyboardEvent<HTMLDivElement>) => {
    const result = boardKey(
      { key: event.key, mod: modKey(event), shift: event.shiftKey },
      layout,
      task.id,
      place,
    );
    if (!result) return;
    event.preventDefault();
    event.stopPropagation();
    if (result.kind === 'focus') {
      const status = columns.find((column) =>
        column.cards.some((one) => one.taskId === result.taskId),
      )?.status;
      if (status) setFocusRequest({ taskId: result.taskId, status });
      return;
    }
    if (result.expand) expand(result.expand);
    const actions = move(task, place, result.target);
    if (actions.length > 0) {
      announce(task, actions);
      const moved = actions.find((action) => action.type === 'status');
      setFocusRequest({ taskId: task.id, status: moved?.status ?? place.status });
    }
  };

  const { preview } = drag;
  const renderRow = (row: BoardRow, status: TaskStatus): ReactNode => {
    const inLane = (laneId: string) =>
      preview !== null && preview.current.status === status && preview.current.laneId === laneId;
    switch (row.type) {
      case 'card': {
        const place = { status, laneId: row.laneId };
        return (
          <div
            data-tinted={(hasLanes && row.laneId !== undefined && inLane(row.laneId)) || undefined}
            className="data-[tinted]:bg-selected"
          >
            <BoardCard
              {...cardProps(row.task)}
              task={row.task}
              status={status}
              laneId={row.laneId}
              onKeyDown={onCardKey(row.task, place)}
            />
          </div>
        );
      }
      case 'lane':
        return (
          <LaneHeader
            title={row.title}
            count={row.count}
            loose={row.loose}
            tinted={inLane(row.laneId)}
            onOpen={!row.loose && onOpenLane ? () => onOpenLane(row.laneId) : undefined}
          />
        );
      case 'lane-drop':
        return (
          <div data-tinted={inLane(row.laneId) || undefined} className="data-[tinted]:bg-selected">
            <LaneDrop status={status} laneId={row.laneId} hovered={inLane(row.laneId)} />
          </div>
        );
    }
  };

  return (
    <DndContext
      sensors={drag.sensors}
      collisionDetection={closestCenter}
      onDragStart={drag.onDragStart}
      onDragOver={drag.onDragOver}
      onDragEnd={drag.onDragEnd}
      onDragCancel={drag.onDragCancel}
      accessibility={{
        screenReaderInstructions: { draggable: t('board.dragInstructions') },
        announcements: {
          onDragStart: () => undefined,
          onDragOver: () => undefined,
          onDragEnd: () => undefined,
          onDragCancel: () => undefined,
        },
      }}
    >
      <div
        role="group"
        aria-label={label}
        aria-describedby={hintId}
        data-testid="board"
        className="flex h-full min-h-[400px] gap-2 overflow-x-auto py-3"
      >
        {columns.map((column) =>
          collapsed.has(column.status) ? (
            <CollapsedColumn
              key={column.status}
              status={column.status}
              count={column.count}
              onExpand={() => expand(column.status)}
            />
          ) : (
            <BoardColumn
              key={column.status}
              model={column}
              width={columnWidth}
              ringed={preview !== null && preview.current.status === column.status}
              emptyHovered={preview !== null && preview.current.status === column.status}
              renderRow={renderRow}
              onCollapse={() => collapse(column.status)}
              onCreate={onCreate ? () => onCreate(column.status) : undefined}
              emptyContent={column.rows.length === 0 ? emptyColumnContent : undefined}
              focusKey={focusRequest?.status === column.status ? focusRequest.taskId : null}
              onFocusDone={clearFocus}
            />
          ),
        )}
      </div>
      <span id={hintId} className="sr-only">
        {t(hasLanes ? 'board.keysHintLanes' : 'board.keysHint')}
      </span>
      <span className="sr-only" aria-live="polite" data-testid="board-announcement">
        {announcement}
      </span>
      <DragOverlay dropAnimation={null}>
        {preview && (
          <div className="w-[var(--kanban-column-width)] max-w-[280px] shadow-[var(--shadow)]">
            <TaskCard {...cardProps(preview.task)} task={preview.task} overlay />
          </div>
        )}
      </DragOverlay>
    </DndContext>
  );
}
