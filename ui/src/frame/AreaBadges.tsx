import { useText } from '../text/use-text';
import type { ProjectStatus } from '../platform';
import { useEntitySelectors } from '../data/use-entity-selectors';
import { projectStatusColor, projectStatusLabelKey } from '../text/statuses';
import { StatusDot } from './StatusDot';

const BADGE_ORDER: readonly ProjectStatus[] = [
  'blocked',
  'in-progress',
  'ready',
  'planning',
  'paused',
  'done',
];

/** Project counts per status for an area; a project without status counts as planning. */
export function AreaBadges({ areaId }: { areaId: string }) {
  const t = useText();
  const { getProjectsByAreaId } = useEntitySelectors();
  const counts = new Map<ProjectStatus, number>();
  for (const project of getProjectsByAreaId(areaId)) {
    const status = project.status ?? 'planning';
    counts.set(status, (counts.get(status) ?? 0) + 1);
  }
  return (
    <div className="flex items-center gap-1.5 max-[900px]:hidden" data-testid="area-badges">
      {BADGE_ORDER.filter((status) => counts.has(status)).map((status) => (
        <span
          key={status}
          className="inline-flex h-5 items-center gap-1.5 rounded-full border border-line px-2 text-[11px] text-muted"
        >
          <StatusDot color={projectStatusColor(status)} />
          <span className="font-medium text-fg tabular-nums">{counts.get(status)}</span>
          <span className="max-[1100px]:hidden">{t(projectStatusLabelKey(status))}</span>
        </span>
      ))}
    </div>
  );
}
