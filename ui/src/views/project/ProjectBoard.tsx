import { useMemo, useState } from 'react';
import { useText } from '../../text/use-text';
import type { Area, Project, Task, TaskStatus } from '../../platform';
import { useCreateTask, useUpdateTask } from '../../data/use-writes';
import { KanbanBoard } from '../../components/board/KanbanBoard';
import {
  BOARD_STATUSES,
  DEFAULT_KANBAN_COLLAPSED,
  groupByStatus,
} from '../../components/board/board-columns';
import { projectBoardKey } from '../../rules/drag-ids';
import { columnOrder } from '../../rules/list-order';
import { findReferenced } from '../../rules/references';
import { openTask } from '../../state/actions';
import { useDisplayOrderStore } from '../../state/display-order-store';
import { useNavigationStore } from '../../state/navigation-store';

interface ProjectBoardProps {
  project: Project;
  tasks: readonly Task[];
  areas: readonly Area[];
}

/** The project's tasks as one column per status, in the board's stored column orders. */
export function ProjectBoard({ project, tasks, areas }: ProjectBoardProps) {
  const t = useText();
  const update = useUpdateTask();
  const create = useCreateTask();
  const navigate = useNavigationStore((state) => state.navigate);
  const boardKey = projectBoardKey(project.id);
  const stored = useDisplayOrderStore((state) => state.kanbanColumnOrder?.[boardKey]);
  const setColumn = useDisplayOrderStore((state) => state.setKanbanColumnOrder);
  const [collapsed, setCollapsed] = useState<TaskStatus[]>([...DEFAULT_KANBAN_COLLAPSED]);

  const columns = useMemo(
    () =>
      columnOrder(groupByStatus(tasks, BOARD_STATUSES), stored, (status, ids) =>
        setColumn(boardKey, status, ids),
      ),
    [tasks, stored, setColumn, boardKey],
  );
  const ordered = useMemo(
    () => BOARD_STATUSES.flatMap((status) => columns.getOrderedTasks(status)),
    [columns],
  );

  const areaOf = (reference: string | null) => findReferenced(areas, reference);

  return (
    <KanbanBoard
      label={t('board.projectLabel', { project: project.title })}
      tasks={ordered}
      collapsed={collapsed}
      onCollapsedChange={setCollapsed}
      onStatusChange={(id, status) => update.mutate({ id, status })}
      onReorder={(status, columnTasks) => columns.setColumnOrder(status, columnTasks)}
      onTitleChange={(id, title) => update.mutate({ id, title })}
      onScheduledChange={(id, scheduled) => update.mutate({ id, scheduled })}
      onDueChange={(id, due) => update.mutate({ id, due })}
      onEditClick={(task) => openTask(task.id)}
      onAreaClick={(reference) => {
        const area = areaOf(reference);
        if (area) navigate({ type: 'area', id: area.id });
      }}
      getAreaName={(task) => areaOf(task.area)?.title ?? null}
      onCreate={async (status) => {
        try {
          const task = await create.mutateAsync({
            title: '',
            status,
            projectId: project.title,
            areaId: project.area,
          });
          return task.id;
        } catch {
          // The data layer has already shown why.
          return null;
        }
      }}
    />
  );
}
