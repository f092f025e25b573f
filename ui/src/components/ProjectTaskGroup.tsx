import { ChevronRight } from 'lucide-react';
import { useId, useState, type MouseEvent, type ReactNode } from 'react';
import { useText } from '../text/use-text';
import type { Project } from '../platform';
import { projectStatusColor, projectStatusLabelKey } from '../text/statuses';
import { ProjectStatusIcon } from './card/ProjectStatusIcon';
import { DropZone } from './DropZone';

interface ProjectTaskGroupProps {
  project: Project;
  /** The group's list id (the project id on area and No Area pages). */
  containerId: string;
  /** `getProjectCompletion` of the project. */
  completion: number;
  /** The project has no tasks: the body is a drop target. */
  empty: boolean;
  onOpenProject?: (projectId: string) => void;
  onContextMenu?: (projectId: string, event: MouseEvent) => void;
  /** The project's `TaskList`. */
  children?: ReactNode;
}

/** A project's tasks under a collapsible header on area and No Area pages. */
export function ProjectTaskGroup({
  project,
  containerId,
  completion,
  empty,
  onOpenProject,
  onContextMenu,
  children,
}: ProjectTaskGroupProps) {
  const t = useText();
  const [open, setOpen] = useState(true);
  const bodyId = useId();
  // A project without a status counts as planning on its badge.
  const badgeStatus = project.status ?? 'planning';
  const quiet = project.status === 'done' || project.status === 'paused';
  return (
    <section data-testid="project-task-group" data-project-id={project.id} className="mb-4">
      <button
        type="button"
        aria-expanded={open}
        aria-controls={bodyId}
        className="flex h-8 w-full items-center gap-2 rounded-md px-3 text-left hover:bg-hover"
        onClick={() => setOpen((value) => !value)}
        onDoubleClick={() => onOpenProject?.(project.id)}
        onContextMenu={(event) => onContextMenu?.(project.id, event)}
      >
        <ChevronRight
          size={14}
          className={`shrink-0 text-faint transition-transform ${open ? '[transform:rotate(90deg)]' : ''}`}
        />
        <ProjectStatusIcon status={project.status} completion={completion} />
        <span className={`min-w-0 truncate text-[13px] font-semibold ${quiet ? 'text-muted' : ''}`}>
          {project.title}
        </span>
        <span
          data-testid="project-status-badge"
          className="shrink-0 rounded px-1.5 py-px text-[11px] font-medium"
          style={{ color: projectStatusColor(badgeStatus), background: 'var(--bg-hover)' }}
        >
          {t(projectStatusLabelKey(badgeStatus))}
        </span>
      </button>
      {open && (
        <div id={bodyId}>
          {empty ? (
            <DropZone
              containerId={containerId}
              kind="project"
              emptyText={t('list.noProjectTasks')}
            />
          ) : (
            children
          )}
        </div>
      )}
    </section>
  );
}
