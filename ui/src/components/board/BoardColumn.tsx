import { useDroppable } from '@dnd-kit/core';
import { SortableContext, verticalListSortingStrategy } from '@dnd-kit/sortable';
import { Plus } from 'lucide-react';
import type { ReactNode } from 'react';
import { useText } from '../../text/use-text';
import type { TaskStatus } from '../../platform';
import { dragIds, type DragData } from '../../rules/drag-ids';
import { taskStatusLabelKey } from '../../text/statuses';
import type { BoardColumnModel, BoardRow } from './board-model';
import { ColumnHeader } from './ColumnChrome';
import { VirtualRows } from './VirtualRows';

/** First guesses before measuring: a card with one title line and its meta line. */
const ROW_ESTIMATE: Record<BoardRow['type'], number> = { card: 74, lane: 34, 'lane-drop': 40 };

interface BoardColumnProps {
  model: BoardColumnModel;
  /** A CSS width: the open column's width while the board has room for it. */
  width: string;
  /** A dragged card would land in this column. */
  ringed: boolean;
  /** A dragged card hovers over the empty column's box. */
  emptyHovered: boolean;
  renderRow: (row: BoardRow, status: TaskStatus) => ReactNode;
  onCollapse: () => void;
  onCreate?: (() => void) | undefined;
  /** Shown instead of the drop box when the column has no rows at all. */
  emptyContent?: ReactNode;
  focusKey: string | null;
  onFocusDone: () => void;
}

/** An open column: its head, its cards (only those near the view exist), and "Add task". */
export function BoardColumn({
  model,
  width,
  ringed,
  emptyHovered,
  renderRow,
  onCollapse,
  onCreate,
  emptyContent,
  focusKey,
  onFocusDone,
}: BoardColumnProps) {
  const t = useText();
  const { status } = model;
  const label = t(taskStatusLabelKey(status));
  return (
    <section
      aria-label={t('board.columnLabel', { label, count: model.count })}
      data-testid={`board-column-${status}`}
      data-ringed={ringed || undefined}
      className="flex min-w-[var(--kanban-column-min-width)] shrink flex-col rounded-xl border border-line bg-[var(--column-bg)] transition-shadow data-[ringed]:border-[var(--accent)] data-[ringed]:shadow-[0_0_0_1px_var(--accent)]"
      // Open columns give up width down to their minimum before the board scrolls.
      style={{ flexBasis: width }}
    >
      <div className="p-1.5 pb-1">
        <ColumnHeader status={status} count={model.count} onCollapse={onCollapse} />
      </div>
      <SortableContext
        items={model.cards.map((card) => card.taskId)}
        strategy={verticalListSortingStrategy}
      >
        {model.rows.length === 0 ? (
          <div className="px-1.5 pb-1.5">
            {emptyContent ?? <EmptyColumnDrop status={status} hovered={emptyHovered} />}
          </div>
        ) : (
          <VirtualRows
            rows={model.rows}
            estimate={(row) => ROW_ESTIMATE[row.type]}
            renderRow={(row) => renderRow(row, status)}
            focusKey={focusKey}
            onFocusDone={onFocusDone}
          />
        )}
      </SortableContext>
      {onCreate && (
        <div className="p-1.5 pt-0">
          <button
            type="button"
            data-testid={`board-add-task-${status}`}
            onClick={onCreate}
            className="flex h-8 w-full items-center gap-1.5 rounded-md px-2 text-[13px] text-muted hover:bg-hover hover:text-fg"
          >
            <Plus size={14} strokeWidth={2} />
            {t('section.addTask')}
          </button>
        </div>
      )}
    </section>
  );
}

function EmptyColumnDrop({ status, hovered }: { status: TaskStatus; hovered: boolean }) {
  const t = useText();
  const data: DragData = { type: 'empty-column', status };
  const { setNodeRef } = useDroppable({ id: dragIds.emptyColumn(status), data });
  return (
    <div
      ref={setNodeRef}
      data-testid={`board-empty-${status}`}
      data-hovered={hovered || undefined}
      className="flex h-20 items-center justify-center rounded-lg border border-dashed border-[var(--border-strong)] text-xs text-faint transition-colors data-[hovered]:border-[var(--accent)] data-[hovered]:bg-selected data-[hovered]:text-accent"
    >
      {t('board.dropTasksHere')}
    </div>
  );
}
