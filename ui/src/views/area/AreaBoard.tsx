import { useMemo, useState } from 'react';
import { useText } from '../../text/use-text';
import type { Area, Project, Task, TaskStatus } from '../../platform';
import { useUpdateTask } from '../../data/use-writes';
import { SwimlaneBoard } from '../../components/board/SwimlaneBoard';
import { DEFAULT_SWIMLANE_COLLAPSED } from '../../components/board/board-columns';
import { mergeLaneReorder } from '../../components/board/lane-order';
import { LOOSE_LANE } from '../../rules/drag-ids';
import { mergeStoredOrder } from '../../rules/order';
import { wikiLink } from '../../rules/references';
import { openTask } from '../../state/actions';
import { useDisplayOrderStore } from '../../state/display-order-store';
import { useNavigationStore } from '../../state/navigation-store';

interface AreaBoardProps {
  area: Area;
  projects: readonly Project[];
  /** Each project's tasks in base order, by project id. */
  tasksByProject: Readonly<Record<string, readonly Task[]>>;
  looseTasks: readonly Task[];
}

/** The area's tasks by status, one lane per project and one for its loose tasks. */
export function AreaBoard({ area, projects, tasksByProject, looseTasks }: AreaBoardProps) {
  const t = useText();
  const update = useUpdateTask();
  const navigate = useNavigationStore((state) => state.navigate);
  const projectOrders = useDisplayOrderStore((state) => state.projectTaskOrder);
  const areaOrders = useDisplayOrderStore((state) => state.areaTaskOrder);
  const setProjectOrder = useDisplayOrderStore((state) => state.setProjectTaskOrder);
  const setAreaOrder = useDisplayOrderStore((state) => state.setAreaTaskOrder);
  const [collapsed, setCollapsed] = useState<TaskStatus[]>([...DEFAULT_SWIMLANE_COLLAPSED]);

  // Lanes follow the list orders of the area page.
  const orderedByProject = useMemo(
    () =>
      Object.fromEntries(
        projects.map((project) => [
          project.id,
          mergeStoredOrder(tasksByProject[project.id] ?? [], projectOrders?.[project.id]),
        ]),
      ),
    [projects, tasksByProject, projectOrders],
  );
  const orderedLoose = useMemo(
    () => mergeStoredOrder(looseTasks, areaOrders?.[area.id]),
    [looseTasks, areaOrders, area.id],
  );
  const titles = new Map(projects.map((project) => [project.id, project.title]));

  return (
    <SwimlaneBoard
      label={t('board.areaLabel', { area: area.title })}
      projects={projects}
      tasksByProject={orderedByProject}
      looseTasks={orderedLoose}
      collapsed={collapsed}
      onCollapsedChange={setCollapsed}
      onStatusChange={(id, status) => update.mutate({ id, status })}
      onLaneChange={(id, laneId) => {
        if (laneId === LOOSE_LANE) update.mutate({ id, project: '', area: wikiLink(area.title) });
        else {
          const title = titles.get(laneId);
          if (title !== undefined) update.mutate({ id, project: wikiLink(title) });
        }
      }}
      onReorder={(laneId, _status, reordered) => {
        if (laneId === LOOSE_LANE) {
          setAreaOrder(
            area.id,
            mergeLaneReorder(orderedLoose, reordered).map((task) => task.id),
          );
        } else {
          setProjectOrder(
            laneId,
            mergeLaneReorder(orderedByProject[laneId] ?? [], reordered).map((task) => task.id),
          );
        }
      }}
      onTitleChange={(id, title) => update.mutate({ id, title })}
      onScheduledChange={(id, scheduled) => update.mutate({ id, scheduled })}
      onDueChange={(id, due) => update.mutate({ id, due })}
      onEditClick={(task) => openTask(task.id)}
      onProjectClick={(projectId) => navigate({ type: 'project', id: projectId })}
    />
  );
}
