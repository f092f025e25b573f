import type { TaskStatus } from '../../platform';
import type { BoardPlace, DropTarget } from './board-drop';

/** What the keyboard sees of a board. */
export interface BoardLayout {
  /** Columns left to right, collapsed ones included. */
  statuses: readonly TaskStatus[];
  collapsed: ReadonlySet<TaskStatus>;
  /** A column's cards in display order, each with its lane on a swimlane board. */
  cards: (status: TaskStatus) => readonly { taskId: string; laneId?: string | undefined }[];
  /** The lanes a column shows, top to bottom; null on a board without lanes. */
  lanes: ((status: TaskStatus) => readonly string[]) | null;
}

export interface BoardKey {
  key: string;
  /** Ctrl, or Cmd on macOS. */
  mod: boolean;
  shift: boolean;
}

/** Move focus to another card, or move the card as a drop on that target would. */
export type KeyMove =
  | { kind: 'focus'; taskId: string }
  | { kind: 'drop'; target: DropTarget; expand: TaskStatus | null };

const STEP: Record<string, -1 | 1> = { ArrowUp: -1, ArrowDown: 1, ArrowLeft: -1, ArrowRight: 1 };

/**
 * The board's keys on a focused card. Arrows move the focus; Ctrl+Left/Right moves the card
 * to the next column (its status), Ctrl+Up/Down one place within its lane, and
 * Ctrl+Shift+Up/Down to the lane above or below. Space and Enter stay with the card.
 */
export function boardKey(
  { key, mod, shift }: BoardKey,
  layout: BoardLayout,
  taskId: string,
  place: BoardPlace,
): KeyMove | null {
  const step = STEP[key];
  if (step === undefined) return null;
  const vertical = key === 'ArrowUp' || key === 'ArrowDown';
  const column = layout.cards(place.status);
  const index = column.findIndex((card) => card.taskId === taskId);

  if (!mod) {
    if (vertical) {
      const next = column[index + step];
      return next ? { kind: 'focus', taskId: next.taskId } : null;
    }
    // The nearest open column with cards, at about the same height.
    for (
      let at = layout.statuses.indexOf(place.status) + step;
      at >= 0 && at < layout.statuses.length;
      at += step
    ) {
      const status = layout.statuses[at]!;
      const cards = layout.cards(status);
      if (layout.collapsed.has(status) || cards.length === 0) continue;
      return {
        kind: 'focus',
        taskId: cards[Math.min(Math.max(index, 0), cards.length - 1)]!.taskId,
      };
    }
    return null;
  }

  if (!vertical) {
    if (shift) return null;
    const status = layout.statuses[layout.statuses.indexOf(place.status) + step];
    if (!status) return null;
    return {
      kind: 'drop',
      target: { kind: 'column', status },
      expand: layout.collapsed.has(status) ? status : null,
    };
  }

  if (shift) {
    if (!layout.lanes) return null;
    const lanes = layout.lanes(place.status);
    const laneId = lanes[lanes.indexOf(place.laneId ?? '') + step];
    if (laneId === undefined || lanes.indexOf(place.laneId ?? '') < 0) return null;
    return { kind: 'drop', target: { kind: 'lane', status: place.status, laneId }, expand: null };
  }

  const sameLane = column.filter((card) => card.laneId === place.laneId);
  const neighbour = sameLane[sameLane.findIndex((card) => card.taskId === taskId) + step];
  if (!neighbour) return null;
  return {
    kind: 'drop',
    target: { kind: 'card', taskId: neighbour.taskId, status: place.status, laneId: place.laneId },
    expand: null,
  };
}
