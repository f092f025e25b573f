import { useMemo, useRef } from 'react';
import {
  useTaskListWrites,
  useViewDefaultCreation,
} from '../../components/list/use-task-list-writes';
import { useVaultData } from '../../data/use-vault-data';
import type { CreateTaskOptions, Task } from '../../platform';
import { parseLocalDate } from '../../rules/dates';
import { headingKey, moveBetweenLists, reorderByDrop } from '../../rules/order';
import { findReferenced } from '../../rules/references';
import {
  HEADING_SECTION,
  itemKey,
  todaySectionOrder,
  type HeadingColor,
  type TodaySectionId,
} from '../../rules/today-sections';
import { createInOrder, type ViewCreateHandler } from '../../rules/view-create';
import { useDisplayOrderStore } from '../../state/display-order-store';
import { splitTodaySections } from './today-members';
import { useLocalDay } from './use-local-day';

/** The date field a task created in each section gets set to today. */
const CREATE_FIELD: Record<TodaySectionId, 'scheduled' | 'due' | 'deferUntil'> = {
  'scheduled-today': 'scheduled',
  'overdue-due-today': 'due',
  'became-available-today': 'deferUntil',
};

export const isHeadingSection = (section: string) => section === HEADING_SECTION;

/**
 * Today's three sections, their stored orders with headings, and what the view does on a
 * drop, a reorder, a creation or a heading edit.
 */
export function useToday() {
  const day = useLocalDay();
  const { tasks, projects, areas, isLoading } = useVaultData();
  const storedOrder = useDisplayOrderStore((state) => state.todaySectionOrder);
  const storedHeadings = useDisplayOrderStore((state) => state.todayHeadings);
  const setSectionOrder = useDisplayOrderStore((state) => state.setTodaySectionOrder);
  const setHeading = useDisplayOrderStore((state) => state.setTodayHeading);
  const deleteStoredHeading = useDisplayOrderStore((state) => state.deleteTodayHeading);
  // Looked up when used: a map of every task rebuilt at each keystroke costs more.
  const { update, create, rename, toggle, remove } = useTaskListWrites((id) =>
    tasks.find((entry) => entry.id === id),
  );

  const sections = useMemo(
    () => splitTodaySections(tasks, parseLocalDate(day) ?? new Date()),
    [tasks, day],
  );
  const order = useMemo(
    () =>
      todaySectionOrder(sections, storedOrder, storedHeadings, {
        setSectionOrder,
        setHeading: (id, heading) => setHeading(id, { ...heading }),
        deleteHeading: deleteStoredHeading,
        newHeadingId: () => crypto.randomUUID(),
      }),
    [sections, storedOrder, storedHeadings, setSectionOrder, setHeading, deleteStoredHeading],
  );
  const items = useMemo(() => order.getOrderedItems(HEADING_SECTION), [order]);
  const overdue = useMemo(() => order.getOrderedTasks('overdue-due-today'), [order]);
  const available = useMemo(() => order.getOrderedTasks('became-available-today'), [order]);

  // Creation and moves place ids in the keys as shown when they run, after awaiting.
  const shownKeys = useRef<Record<TodaySectionId, readonly string[]>>({
    'scheduled-today': [],
    'overdue-due-today': [],
    'became-available-today': [],
  });
  shownKeys.current = {
    'scheduled-today': items.map(itemKey),
    'overdue-due-today': overdue.map((task) => task.id),
    'became-available-today': available.map((task) => task.id),
  };

  const creators = useMemo(() => {
    const make = (section: TodaySectionId): ViewCreateHandler =>
      createInOrder({
        create: async () => {
          try {
            const options: CreateTaskOptions = { title: '', status: 'ready' };
            options[CREATE_FIELD[section]] = day;
            return (await create(options)).id;
          } catch {
            // The data layer has already reported the failure.
            return null;
          }
        },
        shownIds: () => shownKeys.current[section],
        store: (keys) => setSectionOrder(section, keys),
      });
    return {
      'scheduled-today': make('scheduled-today'),
      'overdue-due-today': make('overdue-due-today'),
      'became-available-today': make('became-available-today'),
    } satisfies Record<TodaySectionId, ViewCreateHandler>;
  }, [create, day, setSectionOrder]);

  const { autoEditId, setAutoEditId, consumeAutoEdit } = useViewDefaultCreation(
    creators[HEADING_SECTION],
  );

  const contextName = (task: Task): string | null => {
    if (task.project) return findReferenced(projects, task.project)?.title ?? null;
    if (task.area) return findReferenced(areas, task.area)?.title ?? null;
    return null;
  };

  return {
    isLoading,
    items,
    overdue,
    available,
    taskCount: sections[HEADING_SECTION].length,
    autoEditId,
    consumeAutoEdit,
    contextName,
    creators,
    addTask: async () => {
      const id = await creators[HEADING_SECTION](null);
      if (id) setAutoEditId(id);
    },
    addHeading: () => setAutoEditId(headingKey(order.createHeading(HEADING_SECTION))),
    renameHeading: (id: string, title: string) => order.updateHeading(id, { title }),
    recolorHeading: (id: string, color: HeadingColor) => order.updateHeading(id, { color }),
    deleteHeading: (id: string) => order.deleteHeading(HEADING_SECTION, id),
    rename,
    toggle,
    remove,
    /** Only the first section takes tasks from the others; its keys hold headings too. */
    canDropIn: isHeadingSection,
    reorderItems: (section: string, dragged: string, target: string) => {
      if (!isHeadingSection(section)) return;
      const keys = reorderByDrop(shownKeys.current[HEADING_SECTION], dragged, target);
      if (keys) order.setSectionItemOrder(HEADING_SECTION, keys);
    },
    reorderTasks: (section: TodaySectionId, reordered: readonly Task[]) =>
      order.setSectionTaskOrder(section, reordered),
    /**
     * A task from Overdue or Became Available dropped into the first section: out of its
     * old order, in before the task it landed on (at the end on a heading or the empty
     * area), and scheduled for today.
     */
    moveTask: (taskId: string, from: string, to: string, overTaskId: string | null) => {
      if (!isHeadingSection(to) || isHeadingSection(from)) return;
      const source = from as TodaySectionId;
      const moved = moveBetweenLists(
        shownKeys.current[source],
        shownKeys.current[HEADING_SECTION],
        taskId,
        overTaskId,
      );
      order.setSectionItemOrder(source, moved.source);
      order.setSectionItemOrder(HEADING_SECTION, moved.target);
      update({ id: taskId, scheduled: day });
    },
  };
}
