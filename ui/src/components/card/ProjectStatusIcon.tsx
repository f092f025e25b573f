import { Ban, CircleCheck, CirclePause } from 'lucide-react';
import { useText } from '../../text/use-text';
import type { ProjectStatus } from '../../platform';
import { projectStatusColor, projectStatusLabelKey } from '../../text/statuses';

const SIZE = 16;
const STROKE = 2;
const RADIUS = (SIZE - STROKE) / 2;
const CIRCUMFERENCE = 2 * Math.PI * RADIUS;

interface ProjectStatusIconProps {
  /** A missing status shows as in progress. */
  status: ProjectStatus | null;
  /** Done share of the project's tasks, 0 to 100. */
  completion: number;
}

/** A 16-pixel sign for a project: blocked, paused and done get a symbol, the rest a ring. */
export function ProjectStatusIcon({ status, completion }: ProjectStatusIconProps) {
  const t = useText();
  const shown = status ?? 'in-progress';
  const color = projectStatusColor(shown);
  const label = t('projectStatusIcon.label', {
    status: t(projectStatusLabelKey(shown)),
    percent: completion,
  });
  const common = { size: SIZE, color, strokeWidth: 2, 'aria-label': label, role: 'img' };
  switch (shown) {
    case 'blocked':
      return <Ban {...common} data-testid="project-status-icon" data-status="blocked" />;
    case 'paused':
      return <CirclePause {...common} data-testid="project-status-icon" data-status="paused" />;
    case 'done':
      return <CircleCheck {...common} data-testid="project-status-icon" data-status="done" />;
    default:
      return <CompletionRing color={color} completion={completion} label={label} status={shown} />;
  }
}

interface CompletionRingProps {
  color: string;
  completion: number;
  label: string;
  status: ProjectStatus;
}

/** A faint full circle with an arc from the top, clockwise over the completion. */
function CompletionRing({ color, completion, label, status }: CompletionRingProps) {
  const share = Math.min(Math.max(completion, 0), 100) / 100;
  const centre = SIZE / 2;
  return (
    <svg
      width={SIZE}
      height={SIZE}
      viewBox={`0 0 ${SIZE} ${SIZE}`}
      role="img"
      aria-label={label}
      data-testid="project-status-icon"
      data-status={status}
      data-completion={Math.round(share * 100)}
      className="shrink-0"
    >
      <circle
        cx={centre}
        cy={centre}
        r={RADIUS}
        fill="none"
        stroke={color}
        strokeWidth={STROKE}
        opacity={0.2}
      />
      <circle
        cx={centre}
        cy={centre}
        r={RADIUS}
        fill="none"
        stroke={color}
        strokeWidth={STROKE}
        strokeLinecap="round"
        strokeDasharray={CIRCUMFERENCE}
        strokeDashoffset={CIRCUMFERENCE * (1 - share)}
        // Round caps would draw a dot for an empty arc.
        opacity={share === 0 ? 0 : 1}
        // The SVG attribute, not the CSS rotate property, which the web engine lacks.
        transform={`rotate(-90 ${centre} ${centre})`}
        style={{ transition: 'stroke-dashoffset 300ms ease' }}
      />
    </svg>
  );
}
