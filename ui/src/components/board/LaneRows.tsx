import { useDroppable } from '@dnd-kit/core';
import { SquareArrowOutUpRight } from 'lucide-react';
import { useText } from '../../text/use-text';
import type { TaskStatus } from '../../platform';
import { dragIds, type DragData } from '../../rules/drag-ids';
import { IconButton } from '../IconButton';

interface LaneHeaderProps {
  title: string;
  count: number;
  loose: boolean;
  tinted: boolean;
  /** Opens the lane's project; absent for the loose lane. */
  onOpen?: (() => void) | undefined;
}

/** The head of a project's lane (or the italic loose-tasks lane) within a column. */
export function LaneHeader({ title, count, loose, tinted, onOpen }: LaneHeaderProps) {
  const t = useText();
  return (
    <div
      data-testid="board-lane"
      data-tinted={tinted || undefined}
      className="flex h-8 items-center gap-1.5 rounded-t-md px-1.5 pt-1 data-[tinted]:bg-selected"
    >
      <span
        className={`min-w-0 truncate text-xs font-semibold ${loose ? 'text-muted italic' : 'text-fg'}`}
      >
        {title}
      </span>
      {count > 0 && <span className="text-[11px] text-faint tabular-nums">{count}</span>}
      {onOpen && (
        <IconButton
          tooltip={t('board.goToProject')}
          onClick={onOpen}
          className="ml-auto h-5 w-5"
          data-testid="board-lane-open"
        >
          <SquareArrowOutUpRight size={12} strokeWidth={2} />
        </IconButton>
      )}
    </div>
  );
}

interface LaneDropProps {
  status: TaskStatus;
  laneId: string;
  hovered: boolean;
}

/** The drop area of an empty lane; it speaks up only while a card hovers over it. */
export function LaneDrop({ status, laneId, hovered }: LaneDropProps) {
  const t = useText();
  const data: DragData = { type: 'empty-swimlane', status, laneId };
  const { setNodeRef } = useDroppable({ id: dragIds.lane(status, laneId), data });
  return (
    <div className="px-0 pb-2">
      <div
        ref={setNodeRef}
        data-testid="board-lane-drop"
        data-hovered={hovered || undefined}
        className="flex h-7 items-center justify-center rounded-md border border-dashed border-line text-[11px] text-transparent transition-colors data-[hovered]:border-[var(--accent)] data-[hovered]:bg-selected data-[hovered]:text-accent"
      >
        {t('list.dropHere')}
      </div>
    </div>
  );
}
