import { useMemo } from 'react';
import { useEntitySelectors } from '../../data/use-entity-selectors';
import { AreaBoard } from './AreaBoard';

/** An area's page in kanban mode: its tasks on a swimlane board. */
export function AreaView({ areaId }: { areaId: string }) {
  const selectors = useEntitySelectors();
  const area = selectors.getAreaById(areaId);
  const projects = useMemo(
    () => (area ? selectors.getProjectsByAreaId(area.id) : []),
    [selectors, area],
  );
  const tasksByProject = useMemo(
    () =>
      Object.fromEntries(
        projects.map((project) => [project.id, selectors.getTasksByProjectId(project.id)]),
      ),
    [selectors, projects],
  );
  const looseTasks = useMemo(
    () => (area ? selectors.getAreaDirectTasks(area.id) : []),
    [selectors, area],
  );
  if (!area) return null;
  // A fresh board per area: collapsed columns belong to the page while it is shown.
  return (
    <AreaBoard
      key={area.id}
      area={area}
      projects={projects}
      tasksByProject={tasksByProject}
      looseTasks={looseTasks}
    />
  );
}
