import { useCallback, useMemo, useState, type MouseEvent } from 'react';
import { useText } from '../../text/use-text';
import type { Task, TaskStatus } from '../../platform';
import { Board } from './Board';
import { BOARD_STATUSES, boardCardVariant, groupByStatus } from './board-columns';
import type { BoardAction } from './board-drop';
import { cardRows, columnModel } from './board-model';

export interface KanbanBoardProps {
  /** The tasks in display order. */
  tasks: readonly Task[];
  collapsed: readonly TaskStatus[];
  onCollapsedChange: (collapsed: TaskStatus[]) => void;
  /** The columns, left to right; all seven statuses by default. */
  columns?: readonly TaskStatus[];
  /** The columns shown; the column list by default. */
  visibleStatuses?: readonly TaskStatus[];
  onStatusChange: (taskId: string, status: TaskStatus) => void;
  /** A column's tasks in their new order. */
  onReorder: (status: TaskStatus, tasks: Task[], laneId?: string) => void;
  onTitleChange?: (taskId: string, title: string) => void;
  onScheduledChange?: (taskId: string, value: string) => void;
  onDueChange?: (taskId: string, value: string) => void;
  /** Opens the task in the detail panel. */
  onEditClick?: (task: Task) => void;
  onProjectClick?: (reference: string) => void;
  onAreaClick?: (reference: string) => void;
  /** Creates a task with the column's status; resolves to its id. */
  onCreate?: (status: TaskStatus) => Promise<string | null> | string | null;
  onContextMenu?: (task: Task, event: MouseEvent) => void;
  getProjectName?: (task: Task) => string | null;
  getAreaName?: (task: Task) => string | null;
  /** The board's accessible name. */
  label?: string;
}

/** One column per status; dragging a card to another column changes its status. */
export function KanbanBoard({
  tasks,
  collapsed,
  onCollapsedChange,
  columns = BOARD_STATUSES,
  visibleStatuses = columns,
  onStatusChange,
  onReorder,
  onTitleChange,
  onScheduledChange,
  onDueChange,
  onEditClick,
  onProjectClick,
  onAreaClick,
  onCreate,
  onContextMenu,
  getProjectName,
  getAreaName,
  label,
}: KanbanBoardProps) {
  const t = useText();
  // The card the board has just created opens its title field until its title changes.
  const [editing, setEditing] = useState<{ id: string; title: string } | null>(null);
  const editingId =
    editing && tasks.some((task) => task.id === editing.id && task.title === editing.title)
      ? editing.id
      : null;

  const shown = useMemo(
    () => columns.filter((status) => visibleStatuses.includes(status)),
    [columns, visibleStatuses],
  );
  const models = useMemo(() => {
    const groups = groupByStatus(tasks, shown);
    return shown.map((status) => columnModel(status, cardRows(groups[status])));
  }, [tasks, shown]);

  const onActions = useCallback(
    (_task: Task, actions: BoardAction[]) => {
      for (const action of actions) {
        if (action.type === 'status') onStatusChange(action.taskId, action.status);
        else if (action.type === 'reorder') {
          const byId = new Map(tasks.map((one) => [one.id, one]));
          onReorder(
            action.status,
            action.taskIds.flatMap((id) => byId.get(id) ?? []),
          );
        }
      }
    },
    [tasks, onStatusChange, onReorder],
  );

  const create = async (status: TaskStatus) => {
    const id = await onCreate?.(status);
    if (id) setEditing({ id, title: '' });
  };

  const now = new Date();
  return (
    <Board
      label={label ?? t('board.label')}
      columns={models}
      collapsed={new Set(collapsed)}
      onCollapsedChange={onCollapsedChange}
      hasLanes={false}
      canChangeLane={false}
      columnWidth="var(--kanban-column-width)"
      onActions={onActions}
      onCreate={onCreate ? (status) => void create(status) : undefined}
      cardProps={(task) => ({
        variant: boardCardVariant(task, now),
        projectName: getProjectName?.(task) ?? null,
        areaName: getAreaName?.(task) ?? null,
        ...(onEditClick ? { onClick: onEditClick } : {}),
        onStatusChange,
        ...(onTitleChange ? { onTitleChange } : {}),
        ...(onScheduledChange ? { onScheduledChange } : {}),
        ...(onDueChange ? { onDueChange } : {}),
        ...(onContextMenu ? { onContextMenu } : {}),
        ...(onProjectClick && task.project
          ? { onProjectClick: () => onProjectClick(task.project!) }
          : {}),
        ...(onAreaClick && task.area ? { onAreaClick: () => onAreaClick(task.area!) } : {}),
        autoFocusEdit: task.id === editingId,
        onEditEnd: (id) => {
          if (id === editing?.id) setEditing(null);
        },
      })}
    />
  );
}
