import { useMemo, useState } from 'react';
import { useText } from '../../text/use-text';
import type { TaskStatus } from '../../platform';
import { useCreateTask, useUpdateTask } from '../../data/use-writes';
import { useVaultData } from '../../data/use-vault-data';
import { KanbanBoard } from '../../components/board/KanbanBoard';
import {
  BOARD_STATUSES,
  DEFAULT_KANBAN_COLLAPSED,
  groupByStatus,
} from '../../components/board/board-columns';
import { thisWeekTasks } from '../../rules/calendar-days';
import { todayText } from '../../rules/dates';
import { THIS_WEEK_BOARD } from '../../rules/drag-ids';
import { columnOrder } from '../../rules/list-order';
import { findReferenced } from '../../rules/references';
import { openTask } from '../../state/actions';
import { useDisplayOrderStore } from '../../state/display-order-store';
import { useNavigationStore } from '../../state/navigation-store';

/** The week's tasks, scheduled or due from Monday to Sunday, one column per status. */
export function ThisWeekBoard() {
  const t = useText();
  const { tasks, projects, areas } = useVaultData();
  const { mutate: update } = useUpdateTask();
  const { mutateAsync: create } = useCreateTask();
  const navigate = useNavigationStore((state) => state.navigate);
  const stored = useDisplayOrderStore((state) => state.kanbanColumnOrder?.[THIS_WEEK_BOARD]);
  const setColumn = useDisplayOrderStore((state) => state.setKanbanColumnOrder);
  const [collapsed, setCollapsed] = useState<TaskStatus[]>([...DEFAULT_KANBAN_COLLAPSED]);

  const members = useMemo(() => thisWeekTasks(tasks, new Date()), [tasks]);
  const columns = useMemo(
    () =>
      columnOrder(groupByStatus(members, BOARD_STATUSES), stored, (status, ids) =>
        setColumn(THIS_WEEK_BOARD, status, ids),
      ),
    [members, stored, setColumn],
  );
  const ordered = useMemo(
    () => BOARD_STATUSES.flatMap((status) => columns.getOrderedTasks(status)),
    [columns],
  );

  return (
    <div data-testid="this-week-board" className="flex min-w-0 flex-1 px-4">
      <KanbanBoard
        label={t('board.thisWeekLabel')}
        tasks={ordered}
        collapsed={collapsed}
        onCollapsedChange={setCollapsed}
        onStatusChange={(id, status) => update({ id, status })}
        onReorder={(status, columnTasks) => columns.setColumnOrder(status, columnTasks)}
        onTitleChange={(id, title) => update({ id, title })}
        onScheduledChange={(id, scheduled) => update({ id, scheduled })}
        onDueChange={(id, due) => update({ id, due })}
        onEditClick={(task) => openTask(task.id)}
        getProjectName={(task) => findReferenced(projects, task.project)?.title ?? null}
        getAreaName={(task) => findReferenced(areas, task.area)?.title ?? null}
        onProjectClick={(reference) => {
          const project = findReferenced(projects, reference);
          if (project) navigate({ type: 'project', id: project.id });
        }}
        onAreaClick={(reference) => {
          const area = findReferenced(areas, reference);
          if (area) navigate({ type: 'area', id: area.id });
        }}
        onCreate={async (status) => {
          try {
            // Scheduled today, so that the new card belongs to this week's board.
            return (await create({ title: '', status, scheduled: todayText() })).id;
          } catch {
            // The data layer has already shown why.
            return null;
          }
        }}
      />
    </div>
  );
}
