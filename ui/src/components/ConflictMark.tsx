import { GitCompareArrows } from 'lucide-react';
import { useText } from '../text/use-text';
import type { TaskConflict } from '../platform';
import { conflictMarkText } from '../text/conflict-mark';

/**
 * The small mark of a task in conflict with a sync engine's copy, for rows and cards: an
 * icon that names the (first) copy to screen readers and in its tooltip.
 */
export function ConflictMark({
  conflicts,
  size = 13,
}: {
  conflicts: TaskConflict[];
  size?: number;
}) {
  const t = useText();
  const first = conflicts[0];
  if (!first) return null;
  const text = conflictMarkText(t, first);
  return (
    <span
      role="img"
      aria-label={text}
      title={text}
      data-testid="conflict-mark"
      className="inline-flex shrink-0 items-center text-[var(--danger)]"
    >
      <GitCompareArrows size={size} strokeWidth={2.25} aria-hidden="true" />
    </span>
  );
}
