import { onEntityMoved } from '../data/entity-moves';
import { useDisplayOrderStore } from './display-order-store';
import { useNavigationStore } from './navigation-store';
import { useTaskDetailStore } from './task-detail-store';
import { withoutOrderSteps } from './undo-actions';

/**
 * Keeps the open task, the page on screen, the history and the stored orders on an entity
 * whose id changed when its file took its title's name. Returns the function that stops it.
 */
export function followEntityMoves(): () => void {
  return onEntityMoved((oldId, newId) => {
    if (useTaskDetailStore.getState().openTaskId === oldId)
      useTaskDetailStore.getState().setOpenTaskId(newId);
    useNavigationStore.getState().replaceEntityId(oldId, newId);
    withoutOrderSteps(() => useDisplayOrderStore.getState().replaceId(oldId, newId));
  });
}
