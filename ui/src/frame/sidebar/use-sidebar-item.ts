import { useDraggable, useDroppable } from '@dnd-kit/core';
import { useTranslation } from 'react-i18next';
import type { DragData } from '../../rules/drag-ids';

/** An entry that can be dragged and that others can be dropped on. */
export function useSidebarItem(id: string, data: DragData) {
  const { t } = useTranslation();
  const draggable = useDraggable({
    id,
    data,
    attributes: { roleDescription: t('sidebar.draggable') },
  });
  const droppable = useDroppable({ id, data });
  return { draggable, droppable };
}
