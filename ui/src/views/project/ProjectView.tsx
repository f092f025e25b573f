import { useMemo } from 'react';
import { useEntitySelectors } from '../../data/use-entity-selectors';
import { useVaultData } from '../../data/use-vault-data';
import { ProjectBoard } from './ProjectBoard';

/** A project's page in kanban mode: the project's tasks on a board. */
export function ProjectView({ projectId }: { projectId: string }) {
  const { areas } = useVaultData();
  const selectors = useEntitySelectors();
  const project = selectors.getProjectById(projectId);
  const tasks = useMemo(
    () => (project ? selectors.getTasksByProjectId(project.id) : []),
    [selectors, project],
  );
  if (!project) return null;
  // A fresh board per project: collapsed columns belong to the page while it is shown.
  return <ProjectBoard key={project.id} project={project} tasks={tasks} areas={areas} />;
}
