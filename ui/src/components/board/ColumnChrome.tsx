import { ChevronDown, ChevronRight } from 'lucide-react';
import { useText } from '../../text/use-text';
import type { TaskStatus } from '../../platform';
import { taskStatusColor, taskStatusLabelKey } from '../../text/statuses';
import { StatusPill } from '../card/StatusPill';
import { WithTooltip } from '../WithTooltip';

interface CollapsedColumnProps {
  status: TaskStatus;
  count: number;
  onExpand: () => void;
}

/** A folded column: a narrow strip with its label written downwards and its count. */
export function CollapsedColumn({ status, count, onExpand }: CollapsedColumnProps) {
  const t = useText();
  const label = t(taskStatusLabelKey(status));
  const tooltip = t('board.expandColumn', { label, count });
  return (
    <WithTooltip tooltip={tooltip}>
      <button
        type="button"
        aria-label={tooltip}
        aria-expanded={false}
        data-testid={`board-column-${status}`}
        data-collapsed
        onClick={onExpand}
        className="flex w-10 shrink-0 flex-col items-center gap-2.5 rounded-lg border border-line bg-[var(--column-bg)] py-2.5 text-muted transition-colors hover:bg-hover hover:text-fg"
      >
        <ChevronRight size={14} strokeWidth={2} />
        <span className="text-xs font-medium whitespace-nowrap [writing-mode:vertical-rl]">
          {label}
        </span>
        {count > 0 && (
          <StatusPill color={taskStatusColor(status)} className="px-1.5 tabular-nums">
            {count}
          </StatusPill>
        )}
      </button>
    </WithTooltip>
  );
}

interface ColumnHeaderProps {
  status: TaskStatus;
  count: number;
  onCollapse: () => void;
}

/** An open column's head; a click folds the column. */
export function ColumnHeader({ status, count, onCollapse }: ColumnHeaderProps) {
  const t = useText();
  const label = t(taskStatusLabelKey(status));
  return (
    <button
      type="button"
      aria-expanded
      aria-label={t('board.collapseColumn', { label, count })}
      data-testid={`board-column-header-${status}`}
      onClick={onCollapse}
      className="flex h-9 w-full shrink-0 items-center gap-2 rounded-md px-2 text-left hover:bg-hover"
    >
      <StatusPill color={taskStatusColor(status)}>{label}</StatusPill>
      <span className="text-xs text-faint tabular-nums">{count}</span>
      <ChevronDown size={14} strokeWidth={2} className="ml-auto text-faint" />
    </button>
  );
}
