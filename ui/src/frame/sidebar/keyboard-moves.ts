import type { KeyboardCoordinateGetter } from '@dnd-kit/core';
import type { DragData } from '../../rules/drag-ids';
import { accepts, dragFrom } from './sidebar-drag';

/** Keys of a keyboard drag: Space lifts (Enter stays the key that opens an entry). */
export const SIDEBAR_KEYBOARD_CODES = {
  start: ['Space'],
  cancel: ['Escape'],
  end: ['Space', 'Enter', 'Tab'],
};

/**
 * Up and Down carry the lifted item onto the centre of the neighbouring entry it may land
 * on; other keys leave it where it is, so it only ever moves vertically.
 */
export const sidebarKeyboardCoordinates: KeyboardCoordinateGetter = (
  event,
  { context: { active, collisionRect, droppableRects, droppableContainers }, currentCoordinates },
) => {
  const step = event.code === 'ArrowDown' ? 1 : event.code === 'ArrowUp' ? -1 : 0;
  if (event.code.startsWith('Arrow')) event.preventDefault();
  if (step === 0 || !active || !collisionRect) return currentCoordinates;
  const kind = dragFrom(active.data.current as DragData | undefined)?.kind;
  const centre = collisionRect.top + collisionRect.height / 2;
  let best: { top: number; distance: number } | null = null;
  for (const container of droppableContainers.getEnabled()) {
    if (container.id === active.id) continue;
    if (!accepts(kind, container.data.current as DragData | undefined)) continue;
    const rect = droppableRects.get(container.id);
    if (!rect) continue;
    const distance = (rect.top + rect.height / 2 - centre) * step;
    // Half a pixel of slack: rects are fractional after zooming.
    if (distance <= 0.5) continue;
    if (!best || distance < best.distance) {
      best = { top: rect.top + rect.height / 2 - collisionRect.height / 2, distance };
    }
  }
  return best ? { x: currentCoordinates.x, y: best.top } : currentCoordinates;
};
