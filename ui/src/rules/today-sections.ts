import {
  headingIdOfKey,
  headingKey,
  isHeadingKey,
  mergeStoredIds,
  mergeStoredOrder,
} from './order';
import type { OrderMap } from './list-order';

export const TODAY_SECTION_IDS = [
  'scheduled-today',
  'overdue-due-today',
  'became-available-today',
] as const;
export type TodaySectionId = (typeof TODAY_SECTION_IDS)[number];

/** Only this section holds headings. */
export const HEADING_SECTION: TodaySectionId = 'scheduled-today';

export const HEADING_COLORS = [
  'default',
  'blue',
  'teal',
  'purple',
  'amber',
  'pink',
  'green',
  'red',
] as const;
export type HeadingColor = (typeof HEADING_COLORS)[number];

export interface TodayHeading {
  id: string;
  title: string;
  color: HeadingColor;
}

/** A row of a list with headings. `id` is the task's or the heading's own id. */
export type SectionItem<T> =
  { type: 'task'; id: string; data: T } | { type: 'heading'; id: string; data: TodayHeading };

/** The key under which an item stands in a stored order: a task id or "heading:" + id. */
export const itemKey = (item: SectionItem<unknown>) =>
  item.type === 'heading' ? headingKey(item.id) : item.id;

/**
 * Reads a heading record from storage, which another version of the program or a hand edit
 * may have left in any shape; a record that is not a heading is ignored.
 */
export function readHeading(id: string, raw: unknown): TodayHeading | null {
  if (typeof raw !== 'object' || raw === null) return null;
  const record = raw as Record<string, unknown>;
  const title = typeof record.title === 'string' ? record.title : '';
  const color = HEADING_COLORS.find((entry) => entry === record.color) ?? 'default';
  return { id, title, color };
}

export interface TodayOrderWriters {
  setSectionOrder: (section: TodaySectionId, keys: string[]) => void;
  setHeading: (id: string, heading: TodayHeading) => void;
  deleteHeading: (id: string) => void;
  newHeadingId: () => string;
}

export function todaySectionOrder<T extends { id: string }>(
  tasksBySection: Readonly<Record<TodaySectionId, readonly T[]>>,
  stored: OrderMap | null | undefined,
  storedHeadings: Readonly<Record<string, unknown>> | null | undefined,
  writers: TodayOrderWriters,
) {
  const headings: Record<string, TodayHeading> = {};
  for (const [id, raw] of Object.entries(storedHeadings ?? {})) {
    const heading = readHeading(id, raw);
    if (heading) headings[id] = heading;
  }

  const getOrderedItems = (section: TodaySectionId): SectionItem<T>[] => {
    const tasks = tasksBySection[section];
    const byId = new Map(tasks.map((task) => [task.id, task]));
    const keepHeadings = section === HEADING_SECTION ? isHeadingKey : undefined;
    const keys = mergeStoredIds(
      tasks.map((task) => task.id),
      stored?.[section],
      keepHeadings,
    );
    const items: SectionItem<T>[] = [];
    for (const key of keys) {
      const headingId = headingIdOfKey(key);
      if (headingId === null) {
        items.push({ type: 'task', id: key, data: byId.get(key)! });
      } else if (headings[headingId]) {
        items.push({ type: 'heading', id: headingId, data: headings[headingId] });
      }
    }
    return items;
  };

  return {
    headings,
    getOrderedTasks: (section: TodaySectionId): T[] =>
      mergeStoredOrder(tasksBySection[section], stored?.[section]),
    getOrderedItems,
    setSectionTaskOrder: (section: TodaySectionId, tasks: readonly T[]) =>
      writers.setSectionOrder(
        section,
        tasks.map((task) => task.id),
      ),
    setSectionItemOrder: (section: TodaySectionId, keys: readonly string[]) =>
      writers.setSectionOrder(section, [...keys]),
    /**
     * Adds an empty heading at the end of the section's stored order itself, not of the
     * shown order: with nothing stored yet it stands above all of the section's tasks.
     */
    createHeading: (section: TodaySectionId): string => {
      const id = writers.newHeadingId();
      writers.setHeading(id, { id, title: '', color: 'default' });
      writers.setSectionOrder(section, [...(stored?.[section] ?? []), headingKey(id)]);
      return id;
    },
    updateHeading: (id: string, changes: Partial<Omit<TodayHeading, 'id'>>) => {
      const current = headings[id];
      if (current) writers.setHeading(id, { ...current, ...changes, id });
    },
    deleteHeading: (section: TodaySectionId, id: string) => {
      writers.deleteHeading(id);
      const order = stored?.[section];
      if (order) {
        writers.setSectionOrder(
          section,
          order.filter((key) => key !== headingKey(id)),
        );
      }
    },
  };
}

export type TodaySectionOrder<T extends { id: string }> = ReturnType<typeof todaySectionOrder<T>>;
