import { useSortable } from '@dnd-kit/sortable';
import { CSS } from '@dnd-kit/utilities';
import type { TaskStatus } from '../../platform';
import type { DragData } from '../../rules/drag-ids';
import { TaskCard, type TaskCardProps } from '../card/TaskCard';

interface BoardCardProps extends TaskCardProps {
  status: TaskStatus;
  laneId?: string | undefined;
}

/** A card that can be dragged within and between the board's columns. */
export function BoardCard({ status, laneId, ...card }: BoardCardProps) {
  const data: DragData = { type: 'kanban-task', taskId: card.task.id, status, laneId };
  const { setNodeRef, listeners, transform, transition, isDragging } = useSortable({
    id: card.task.id,
    data,
  });
  return (
    <div
      ref={setNodeRef}
      {...listeners}
      data-dragging={isDragging || undefined}
      className="pb-2 data-[dragging]:opacity-50"
      style={{ transform: CSS.Translate.toString(transform), transition }}
    >
      <TaskCard {...card} />
    </div>
  );
}
