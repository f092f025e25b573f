import { useMemo, useState } from 'react';
import { useText } from '../../text/use-text';
import type { TaskStatus } from '../../platform';
import { SwimlaneBoard } from '../../components/board/SwimlaneBoard';
import { DEFAULT_SWIMLANE_COLLAPSED } from '../../components/board/board-columns';
import { mergeLaneReorder } from '../../components/board/lane-order';
import { LOOSE_LANE } from '../../rules/drag-ids';
import { openTask } from '../../state/actions';
import { useNavigationStore } from '../../state/navigation-store';
import { LOOSE_CONTAINER, type useNoArea } from './use-no-area';

/** The No Area page by status: a lane per project without an area, one for loose tasks. */
export function NoAreaBoard({ noArea }: { noArea: ReturnType<typeof useNoArea> }) {
  const t = useText();
  const navigate = useNavigationStore((state) => state.navigate);
  const [collapsed, setCollapsed] = useState<TaskStatus[]>([...DEFAULT_SWIMLANE_COLLAPSED]);
  const { groups, looseTasks } = noArea;
  const tasksByProject = useMemo(
    () => Object.fromEntries(groups.map((group) => [group.project.id, group.tasks])),
    [groups],
  );
  return (
    <SwimlaneBoard
      label={t('noArea.boardTitle')}
      projects={noArea.projects}
      tasksByProject={tasksByProject}
      looseTasks={looseTasks}
      collapsed={collapsed}
      onCollapsedChange={setCollapsed}
      onStatusChange={noArea.changeStatus}
      onLaneChange={(id, laneId) => noArea.changeLane(id, laneId, LOOSE_LANE)}
      onReorder={(laneId, _status, reordered) => {
        // A lane's stored order is its list's: the loose tasks' or the project's.
        const loose = laneId === LOOSE_LANE;
        const lane = loose ? looseTasks : (tasksByProject[laneId] ?? []);
        noArea.storeLane(
          loose ? LOOSE_CONTAINER : laneId,
          mergeLaneReorder(lane, reordered).map((task) => task.id),
        );
      }}
      onTitleChange={noArea.rename}
      onScheduledChange={(id, value) => noArea.changeDate(id, 'scheduled', value)}
      onDueChange={(id, value) => noArea.changeDate(id, 'due', value)}
      onEditClick={(task) => openTask(task.id)}
      onProjectClick={(projectId) => navigate({ type: 'project', id: projectId })}
    />
  );
}
