import { CalendarDays } from 'lucide-react';
import type { KeyboardEvent, MouseEvent } from 'react';
import { useText } from '../../text/use-text';
import type { Project } from '../../platform';
import { formatRelativeDate } from '../../text/dates';
import { projectStatusColor, projectStatusLabelKey } from '../../text/statuses';
import { StatusPill } from './StatusPill';

interface ProjectCardProps {
  project: Project;
  /** Done and dropped tasks against all of the project's tasks. */
  counts: { taskCount: number; completedTaskCount: number };
  /** The completion percentage, 0 to 100. */
  completion: number;
  /** Shown as a link when given (pages that list projects of several areas). */
  areaName?: string | null;
  onAreaClick?: () => void;
  onOpen: (projectId: string) => void;
  onContextMenu?: (projectId: string, event: MouseEvent) => void;
}

const RING = 12;
const RING_RADIUS = 4.5;
const RING_LENGTH = 2 * Math.PI * RING_RADIUS;

/** A project at a glance: status, description, progress and end date; opens the project. */
export function ProjectCard({
  project,
  counts,
  completion,
  areaName,
  onAreaClick,
  onOpen,
  onContextMenu,
}: ProjectCardProps) {
  const t = useText();
  const status = project.status ?? 'planning';
  const color = projectStatusColor(status);
  const done = project.status === 'done';
  const open = () => onOpen(project.id);
  return (
    <div
      role="button"
      tabIndex={0}
      aria-label={project.title}
      data-testid="project-card"
      data-project-id={project.id}
      onClick={open}
      onKeyDown={(event: KeyboardEvent) => {
        if (event.key !== 'Enter' && event.key !== ' ') return;
        event.preventDefault();
        open();
      }}
      onContextMenu={(event) => {
        if (!onContextMenu) return;
        event.preventDefault();
        onContextMenu(project.id, event);
      }}
      className={`flex min-w-0 flex-col gap-2 rounded-xl border border-[var(--card-border)] bg-[var(--card-bg)] p-3 shadow-[var(--card-shadow)] transition-colors hover:border-[var(--border-strong)] ${done ? 'border-dashed bg-[var(--bg-subtle)] shadow-none' : ''}`}
    >
      <div className="flex items-start justify-between gap-2">
        <span
          title={project.title}
          className={`min-w-0 truncate text-[13.5px] leading-5 font-semibold ${done ? 'text-muted line-through' : 'text-fg'}`}
        >
          {project.title}
        </span>
        <StatusPill color={color} className="shrink-0">
          <span data-testid="project-card-status">{t(projectStatusLabelKey(status))}</span>
        </StatusPill>
      </div>
      {project.description && (
        <p className="line-clamp-2 text-[12px] leading-[1.45] text-muted">{project.description}</p>
      )}
      {counts.taskCount > 0 && (
        <div className="h-1 overflow-hidden rounded-full bg-hover" aria-hidden>
          <div
            data-testid="project-card-progress"
            className="h-full rounded-full"
            style={{ width: `${completion}%`, background: color }}
          />
        </div>
      )}
      <div className="flex min-w-0 items-center gap-3 text-[11.5px] text-muted">
        <span className="inline-flex items-center gap-1.5 tabular-nums">
          <svg width={RING} height={RING} viewBox={`0 0 ${RING} ${RING}`} aria-hidden>
            <circle
              cx={RING / 2}
              cy={RING / 2}
              r={RING_RADIUS}
              fill="none"
              stroke={color}
              strokeWidth={2}
              opacity={0.2}
            />
            <circle
              cx={RING / 2}
              cy={RING / 2}
              r={RING_RADIUS}
              fill="none"
              stroke={color}
              strokeWidth={2}
              strokeDasharray={RING_LENGTH}
              strokeDashoffset={RING_LENGTH * (1 - completion / 100)}
              opacity={completion === 0 ? 0 : 1}
              transform={`rotate(-90 ${RING / 2} ${RING / 2})`}
            />
          </svg>
          <span data-testid="project-card-counts">
            {counts.completedTaskCount}/{counts.taskCount}
          </span>
        </span>
        {project.endDate && (
          <span className="inline-flex items-center gap-1">
            <CalendarDays size={12} strokeWidth={2} />
            {formatRelativeDate(project.endDate)}
          </span>
        )}
        {areaName && (
          <button
            type="button"
            onClick={(event) => {
              event.stopPropagation();
              onAreaClick?.();
            }}
            className="min-w-0 truncate hover:text-fg hover:underline"
          >
            {areaName}
          </button>
        )}
      </div>
    </div>
  );
}
