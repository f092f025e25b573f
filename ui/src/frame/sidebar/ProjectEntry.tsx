import { memo } from 'react';
import { useText } from '../../text/use-text';
import type { Project } from '../../platform';
import { ProjectStatusIcon } from '../../components/card/ProjectStatusIcon';
import { useNavigationStore } from '../../state/navigation-store';
import { entryClass } from './sidebar-styles';
import { useSidebarItem } from './use-sidebar-item';

interface ProjectEntryProps {
  project: Project;
  /** The group it is shown in: an area id or the No Area group. */
  group: string;
  dragId: string;
  completion: number;
}

/**
 * A project under its group: status icon and title; it opens the project's page. Drawn
 * again only when its own project, place or completion changes.
 */
export const ProjectEntry = memo(function ProjectEntry({
  project,
  group,
  dragId,
  completion,
}: ProjectEntryProps) {
  const selected = useNavigationStore(
    (state) => state.selection.type === 'project' && state.selection.id === project.id,
  );
  const navigate = useNavigationStore((state) => state.navigate);
  const { draggable, droppable } = useSidebarItem(dragId, {
    type: 'project',
    projectId: project.id,
    containerId: group,
  });
  const t = useText();
  const quiet = project.status === 'done' || project.status === 'paused';
  return (
    <button
      type="button"
      ref={(node) => {
        draggable.setNodeRef(node);
        droppable.setNodeRef(node);
      }}
      {...draggable.attributes}
      {...draggable.listeners}
      data-testid={`nav-project-${project.id}`}
      data-project-id={project.id}
      data-group={group}
      data-dragging={draggable.isDragging || undefined}
      aria-current={selected || undefined}
      title={project.title}
      onClick={() => navigate({ type: 'project', id: project.id })}
      className={`${entryClass(selected)} pr-2 pl-7 data-[dragging]:opacity-50`}
    >
      <ProjectStatusIcon status={project.status} completion={completion} />
      <span className={`min-w-0 truncate ${quiet ? 'text-muted' : ''}`}>
        {project.title || t('header.titlePlaceholder')}
      </span>
    </button>
  );
});
