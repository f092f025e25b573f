import { useCallback, useMemo, type MouseEvent } from 'react';
import { useText } from '../../text/use-text';
import type { Project, Task, TaskStatus } from '../../platform';
import { LOOSE_LANE } from '../../rules/drag-ids';
import { Board } from './Board';
import { SWIMLANE_STATUSES, boardCardVariant, groupByStatus } from './board-columns';
import type { BoardAction } from './board-drop';
import { cardRows, columnModel, type BoardRow } from './board-model';

export interface SwimlaneBoardProps {
  /** One lane per project, in this order. */
  projects: readonly Project[];
  /** Each project's tasks in display order, by project id. */
  tasksByProject: Readonly<Record<string, readonly Task[]>>;
  /** Tasks without a project, in display order. */
  looseTasks: readonly Task[];
  collapsed: readonly TaskStatus[];
  onCollapsedChange: (collapsed: TaskStatus[]) => void;
  onStatusChange: (taskId: string, status: TaskStatus) => void;
  /** Moves a task to a project's lane, or to the loose lane ("__loose-tasks__"). */
  onLaneChange: (taskId: string, laneId: string) => void;
  /** A lane's tasks of one status in their new order. */
  onReorder: (laneId: string, status: TaskStatus, tasks: Task[]) => void;
  onTitleChange?: (taskId: string, title: string) => void;
  onScheduledChange?: (taskId: string, value: string) => void;
  onDueChange?: (taskId: string, value: string) => void;
  onEditClick?: (task: Task) => void;
  /** Opens a lane's project page. */
  onProjectClick?: (projectId: string) => void;
  onContextMenu?: (task: Task, event: MouseEvent) => void;
  label?: string;
}

/** Status columns split into a lane per project and one for loose tasks. */
export function SwimlaneBoard({
  projects,
  tasksByProject,
  looseTasks,
  collapsed,
  onCollapsedChange,
  onStatusChange,
  onLaneChange,
  onReorder,
  onTitleChange,
  onScheduledChange,
  onDueChange,
  onEditClick,
  onProjectClick,
  onContextMenu,
  label,
}: SwimlaneBoardProps) {
  const t = useText();
  const looseTitle = t('board.looseTasks');

  const models = useMemo(() => {
    const loose = groupByStatus(looseTasks, SWIMLANE_STATUSES);
    const byProject = projects.map((project) => ({
      project,
      groups: groupByStatus(tasksByProject[project.id] ?? [], SWIMLANE_STATUSES),
    }));
    return SWIMLANE_STATUSES.map((status) => {
      const rows: BoardRow[] = [];
      // The loose lane shows only where it has tasks of this status.
      if (loose[status].length > 0) {
        const laneId = LOOSE_LANE;
        rows.push({
          type: 'lane',
          key: `lane-${laneId}`,
          laneId,
          title: looseTitle,
          count: loose[status].length,
          loose: true,
        });
        rows.push(...cardRows(loose[status], laneId));
      }
      for (const { project, groups } of byProject) {
        const tasks = groups[status];
        rows.push({
          type: 'lane',
          key: `lane-${project.id}`,
          laneId: project.id,
          title: project.title,
          count: tasks.length,
          loose: false,
        });
        if (tasks.length === 0) {
          rows.push({ type: 'lane-drop', key: `drop-${project.id}`, laneId: project.id });
        } else {
          rows.push(...cardRows(tasks, project.id));
        }
      }
      return columnModel(status, rows);
    });
  }, [projects, tasksByProject, looseTasks, looseTitle]);

  const onActions = useCallback(
    (_task: Task, actions: BoardAction[]) => {
      for (const action of actions) {
        if (action.type === 'lane') onLaneChange(action.taskId, action.laneId);
        else if (action.type === 'status') onStatusChange(action.taskId, action.status);
        else if (action.laneId !== undefined) {
          // The board reorders a whole column; the host stores one lane's order.
          const lane = models
            .find((model) => model.status === action.status)
            ?.cards.filter((card) => card.laneId === action.laneId);
          const byId = new Map(lane?.map((card) => [card.taskId, card.task]));
          onReorder(
            action.laneId,
            action.status,
            action.taskIds.flatMap((id) => byId.get(id) ?? []),
          );
        }
      }
    },
    [models, onLaneChange, onStatusChange, onReorder],
  );

  const titles = useMemo(
    () => new Map(projects.map((project) => [project.id, project.title])),
    [projects],
  );
  const noLanes = projects.length === 0 && looseTasks.length === 0;
  const now = new Date();

  return (
    <Board
      label={label ?? t('board.label')}
      columns={models}
      collapsed={new Set(collapsed)}
      onCollapsedChange={onCollapsedChange}
      hasLanes
      canChangeLane
      columnWidth="20rem"
      onActions={onActions}
      onOpenLane={onProjectClick}
      laneTitle={(laneId) => (laneId === LOOSE_LANE ? looseTitle : (titles.get(laneId) ?? ''))}
      emptyColumnContent={
        noLanes ? (
          <p className="py-6 text-center text-xs text-faint">{t('board.noProjects')}</p>
        ) : undefined
      }
      cardProps={(task) => ({
        variant: boardCardVariant(task, now),
        onStatusChange,
        ...(onEditClick ? { onClick: onEditClick } : {}),
        ...(onTitleChange ? { onTitleChange } : {}),
        ...(onScheduledChange ? { onScheduledChange } : {}),
        ...(onDueChange ? { onDueChange } : {}),
        ...(onContextMenu ? { onContextMenu } : {}),
      })}
    />
  );
}
