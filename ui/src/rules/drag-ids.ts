import type { TaskStatus } from '../platform';

/**
 * Identities of draggables and drop targets. Ids are unique within one drag context; the
 * data carried with each tells what it is, so ids are never parsed back except a calendar
 * card's.
 */

export const INBOX_CONTAINER = 'inbox';
export const projectPageContainer = (projectId: string) => `project-${projectId}`;
/** The loose-tasks section of an area page, or of the No Area page with "orphan". */
export const looseTasksContainer = (areaIdOrOrphan: string) => `__loose-tasks-${areaIdOrOrphan}__`;
export const isLooseTasksContainer = (containerId: string) =>
  containerId.startsWith('__loose-tasks-');
/** The loose-tasks lane of a swimlane board. */
export const LOOSE_LANE = '__loose-tasks__';
export const ORPHAN_AREA_KEY = 'orphan';

export const THIS_WEEK_BOARD = 'this-week';
export const projectBoardKey = (projectId: string) => `project-${projectId}`;

export type DragData =
  | { type: 'area'; areaId: string }
  | { type: 'project'; projectId: string; containerId: string }
  /** A list row; the container id travels under the name `projectId`. */
  | { type: 'task'; taskId: string; projectId: string }
  | { type: 'heading'; headingId: string; containerId: string }
  | { type: 'empty-project'; containerId: string }
  | { type: 'kanban-task'; taskId: string; status: TaskStatus; laneId?: string }
  | { type: 'empty-column'; status: TaskStatus }
  | { type: 'empty-swimlane'; status: TaskStatus; laneId: string }
  | { type: 'calendar-task'; taskId: string; sourceDate: string }
  | { type: 'day'; date: string };

export const dragIds = {
  area: (areaId: string) => `area-${areaId}`,
  project: (projectId: string) => `project-${projectId}`,
  listTask: (containerId: string, taskId: string) => `task-${containerId}-${taskId}`,
  listHeading: (containerId: string, headingId: string) => `heading-${containerId}-${headingId}`,
  emptyList: (containerId: string) => `empty-project-${containerId}`,
  emptySection: (sectionId: string) => `empty-section-${sectionId}`,
  boardCard: (taskId: string) => taskId,
  emptyColumn: (status: string) => `column-${status}`,
  lane: (status: string, laneId: string) => `swimlane-${status}-${laneId}`,
  calendarCard: (date: string, taskId: string) => `calendar-task-${date}-${taskId}`,
  day: (date: string) => `day-${date}`,
};

const CALENDAR_CARD = /^calendar-task-(\d{4}-\d{2}-\d{2})-(.+)$/;

export function parseCalendarCardId(id: string): { date: string; taskId: string } | null {
  const match = CALENDAR_CARD.exec(id);
  return match ? { date: match[1]!, taskId: match[2]! } : null;
}
