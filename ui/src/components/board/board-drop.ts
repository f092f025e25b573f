import type { TaskStatus } from '../../platform';
import { arrayMove } from '../../rules/order';

/** Where a card is: its column and, on a swimlane board, its lane. */
export interface BoardPlace {
  status: TaskStatus;
  laneId?: string | undefined;
}

/** What a card was let go over. */
export type DropTarget =
  | { kind: 'card'; taskId: string; status: TaskStatus; laneId?: string | undefined }
  | { kind: 'column'; status: TaskStatus }
  | { kind: 'lane'; status: TaskStatus; laneId: string };

/** What the board asks of its host after a drop, in this order. */
export type BoardAction =
  | { type: 'lane'; taskId: string; laneId: string }
  | { type: 'status'; taskId: string; status: TaskStatus }
  | { type: 'reorder'; status: TaskStatus; taskIds: string[]; laneId?: string | undefined };

export interface DropInput {
  taskId: string;
  source: BoardPlace;
  target: DropTarget | null;
  /** The board splits columns into lanes. */
  hasLanes: boolean;
  /** The host can move a task to another lane. */
  canChangeLane: boolean;
  /** A column's task ids in display order, over all its lanes. */
  columnTaskIds: (status: TaskStatus) => readonly string[];
}

/** The column and lane a target stands for; a target without a lane keeps the card's. */
export function placeOf(target: DropTarget, source: BoardPlace): BoardPlace {
  switch (target.kind) {
    case 'card':
      return { status: target.status, laneId: target.laneId ?? source.laneId };
    case 'column':
      return { status: target.status, laneId: source.laneId };
    case 'lane':
      return { status: target.status, laneId: target.laneId };
  }
}

/**
 * A drop on a board: a lane change first, then a status change; only a drop that changes
 * neither, onto another card of the same lane, reorders the column. So one gesture can
 * move a card to another project and another status, and moving it sideways into another
 * lane never disturbs the column's order.
 */
export function planDrop({
  taskId,
  source,
  target,
  hasLanes,
  canChangeLane,
  columnTaskIds,
}: DropInput): BoardAction[] {
  if (!target) return [];
  const to = placeOf(target, source);
  const actions: BoardAction[] = [];
  if (canChangeLane && to.laneId !== undefined && to.laneId !== source.laneId) {
    actions.push({ type: 'lane', taskId, laneId: to.laneId });
  }
  if (to.status !== source.status) {
    actions.push({ type: 'status', taskId, status: to.status });
    return actions;
  }
  const sameLane = !hasLanes || to.laneId === source.laneId;
  if (target.kind === 'card' && target.taskId !== taskId && sameLane) {
    const ids = columnTaskIds(to.status);
    const from = ids.indexOf(taskId);
    const index = ids.indexOf(target.taskId);
    if (from >= 0 && index >= 0) {
      actions.push({
        type: 'reorder',
        status: to.status,
        taskIds: arrayMove(ids, from, index),
        laneId: to.laneId,
      });
    }
  }
  return actions;
}
