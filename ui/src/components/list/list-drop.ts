import type { DragData } from '../../rules/drag-ids';
import { headingKey, reorderByDrop } from '../../rules/order';

/**
 * What a drop inside a view's lists does. Pure, so the drop table can be read and tested
 * without a pointer.
 */
export type DropAction =
  | { type: 'move'; taskId: string; from: string; to: string; overTaskId: string | null }
  | { type: 'reorder-items'; listId: string; dragged: string; target: string }
  | { type: 'reorder-tasks'; listId: string; taskId: string; keys: string[] }
  | { type: 'none' };

export interface DropRules {
  /** The item keys of a list as shown. */
  keysOf: (listId: string) => readonly string[] | undefined;
  /** Whether the view reorders by item keys (lists with headings). */
  reordersItems: (listId: string) => boolean;
  canDropInContainer: (listId: string) => boolean;
}

/** The list a drop target belongs to and the item key it stands for (none for a list's end). */
export function targetOf(over: DragData): { listId: string; key: string | null } | null {
  switch (over.type) {
    case 'task':
      return { listId: over.projectId, key: over.taskId };
    case 'heading':
      return { listId: over.containerId, key: headingKey(over.headingId) };
    case 'empty-project':
      return { listId: over.containerId, key: null };
    default:
      return null;
  }
}

export function resolveDrop(active: DragData, over: DragData | null, rules: DropRules): DropAction {
  const none: DropAction = { type: 'none' };
  const target = over ? targetOf(over) : null;
  if (!target) return none;

  if (active.type === 'heading') {
    const dragged = headingKey(active.headingId);
    if (target.listId !== active.containerId || target.key === null || target.key === dragged) {
      return none;
    }
    return { type: 'reorder-items', listId: target.listId, dragged, target: target.key };
  }
  if (active.type !== 'task') return none;

  const source = active.projectId;
  if (target.listId !== source) {
    if (!rules.canDropInContainer(target.listId)) return none;
    // Dropped on a heading or the empty area: the task goes to the end.
    const overTaskId = over?.type === 'task' ? over.taskId : null;
    return { type: 'move', taskId: active.taskId, from: source, to: target.listId, overTaskId };
  }
  if (target.key === null || target.key === active.taskId) return none;
  if (rules.reordersItems(source)) {
    return { type: 'reorder-items', listId: source, dragged: active.taskId, target: target.key };
  }
  const keys = reorderByDrop(rules.keysOf(source) ?? [], active.taskId, target.key);
  return keys ? { type: 'reorder-tasks', listId: source, taskId: active.taskId, keys } : none;
}

/** Where a task hovering another list opens its one-row gap; null over its own list. */
export interface Gap {
  listId: string;
  /** The item key the gap opens before; null for the list's end. */
  beforeKey: string | null;
}

export function gapFor(
  active: DragData | null,
  over: DragData | null,
  canDropInContainer: (listId: string) => boolean,
): Gap | null {
  if (active?.type !== 'task' || !over) return null;
  const target = targetOf(over);
  if (!target || target.listId === active.projectId) return null;
  if (!canDropInContainer(target.listId)) return null;
  return { listId: target.listId, beforeKey: over.type === 'task' ? over.taskId : null };
}
