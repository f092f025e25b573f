import { useDraggable, useDroppable } from '@dnd-kit/core';
import { useText } from '../../text/use-text';
import type { DragData } from '../../rules/drag-ids';

/** An entry that can be dragged and that others can be dropped on. */
export function useSidebarItem(id: string, data: DragData) {
  const t = useText();
  const draggable = useDraggable({
    id,
    data,
    attributes: { roleDescription: t('sidebar.draggable') },
  });
  const droppable = useDroppable({ id, data });
  return { draggable, droppable };
}
