import type { Task, TaskStatus } from '../../platform';

/** One row of a column's scrolling body. */
export type BoardRow =
  | { type: 'card'; key: string; task: Task; laneId?: string | undefined }
  | {
      type: 'lane';
      key: string;
      laneId: string;
      title: string;
      count: number;
      /** The lane of tasks without a project. */
      loose: boolean;
    }
  | { type: 'lane-drop'; key: string; laneId: string };

export interface BoardColumnModel {
  status: TaskStatus;
  /** Tasks in the column over all lanes (also when collapsed). */
  count: number;
  rows: BoardRow[];
  /** The column's cards in display order, with their lanes. */
  cards: { taskId: string; laneId?: string | undefined; task: Task }[];
  /** Lane ids top to bottom; empty on a board without lanes. */
  lanes: string[];
}

export const cardRows = (tasks: readonly Task[], laneId?: string): BoardRow[] =>
  tasks.map((task) => ({ type: 'card', key: task.id, task, laneId }));

export function columnModel(status: TaskStatus, rows: BoardRow[]): BoardColumnModel {
  const cards = rows.flatMap((row) =>
    row.type === 'card' ? [{ taskId: row.task.id, laneId: row.laneId, task: row.task }] : [],
  );
  const lanes = rows.flatMap((row) => (row.type === 'lane' ? [row.laneId] : []));
  return { status, count: cards.length, rows, cards, lanes };
}
