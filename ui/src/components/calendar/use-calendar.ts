import { useCallback, useMemo, useState } from 'react';
import type { Area, Project, Task, TaskStatus } from '../../platform';
import { useCreateTask, useUpdateTask } from '../../data/use-writes';
import { useOccurrences } from '../../data/occurrence-queries';
import { useVaultData } from '../../data/use-vault-data';
import { dueByDay as dueOnDays, placedByDay } from '../../rules/calendar-days';
import { toggleCompletion } from '../../rules/completion';
import { todayText } from '../../rules/dates';
import { occurrencesByDay as occurrencesOnDays } from '../../rules/occurrence-days';
import type { DragData } from '../../rules/drag-ids';
import { findReferenced } from '../../rules/references';
import { openTask } from '../../state/actions';
import { useNavigationStore } from '../../state/navigation-store';
import { planCalendarDrop, type CalendarDrag } from './calendar-drop';
import { useDayOrders } from './use-day-orders';
import { useStableDays } from './use-stable-days';

/** The project a task names, and its area: the task's own area first, else the project's. */
export function taskContext(task: Task, projects: readonly Project[], areas: readonly Area[]) {
  const project = task.project ? findReferenced(projects, task.project) : undefined;
  const area =
    (task.area ? findReferenced(areas, task.area) : undefined) ??
    (project?.area ? findReferenced(areas, project.area) : undefined);
  return { project, area };
}

/** What a card on a calendar can do; the same functions for every render and every card. */
export interface CalendarCardActions {
  open: (task: Task) => void;
  toggle: (task: Task) => void;
  status: (id: string, status: TaskStatus) => void;
  title: (id: string, title: string) => void;
  scheduled: (id: string, scheduled: string) => void;
  due: (id: string, due: string) => void;
  openProject: (project: Project) => void;
  openArea: (area: Area) => void;
}

/**
 * What both calendars share: the vault's tasks placed on the shown days in each day's
 * order, the tasks due each day, dragging a card to another day, and creating on a day.
 */
export function useCalendar(days: readonly string[]) {
  const { tasks, projects, areas } = useVaultData();
  const { mutate: update } = useUpdateTask();
  const { mutateAsync: create } = useCreateTask();
  const navigate = useNavigationStore((state) => state.navigate);

  const placed = useMemo(() => placedByDay(tasks, days), [tasks, days]);
  const byId = useMemo(() => new Map(tasks.map((task) => [task.id, task])), [tasks]);
  const order = useDayOrders(placed, days);
  const tasksByDay = useStableDays(
    useMemo(() => {
      const result: Record<string, Task[]> = {};
      for (const day of days) {
        result[day] = order.getOrderedTasks(
          day,
          (placed[day] ?? []).map((id) => byId.get(id)!),
        );
      }
      return result;
    }, [days, order, placed, byId]),
  );
  const dueByDay = useStableDays(useMemo(() => dueOnDays(tasks, days), [tasks, days]));
  const occurrences = useOccurrences(tasks, days, todayText());
  const occurrencesByDay = useStableDays(
    useMemo(() => occurrencesOnDays(tasks, occurrences, days), [tasks, occurrences, days]),
  );

  // The card made with "+" opens its title field until its title or status changes.
  const [editing, setEditing] = useState<{ id: string; title: string; status: TaskStatus } | null>(
    null,
  );
  const editingTask = editing ? byId.get(editing.id) : undefined;
  const editingId =
    editingTask && editingTask.title === editing?.title && editingTask.status === editing.status
      ? editingTask.id
      : null;
  const clearEditing = useCallback(() => setEditing(null), []);

  // ---- dragging: idle, or a card from its day ----
  const [drag, setDrag] = useState<CalendarDrag | null>(null);
  const [dropDay, setDropDay] = useState<string | null>(null);
  const onDragStart = (card: CalendarDrag) => setDrag(card);
  const onDragOver = (day: string | null) => setDropDay(day);
  /** The card is released over `over`: the card or day under the pointer, or nothing. */
  const onDragEnd = (over: DragData | null) => {
    const action = planCalendarDrop(drag, over);
    setDrag(null);
    setDropDay(null);
    if (action.type === 'reorder') {
      order.reorderTasksInDay(action.date, action.draggedId, action.targetId);
    } else if (action.type === 'move') {
      const index =
        action.beforeTaskId === null
          ? undefined
          : order.getInsertIndex(action.to, action.beforeTaskId);
      order.moveTaskToDay(action.taskId, action.from, action.to, index);
      update({ id: action.taskId, scheduled: action.to });
    }
  };
  const onDragCancel = () => {
    setDrag(null);
    setDropDay(null);
  };

  const createOn = useCallback(
    async (day: string) => {
      try {
        const task = await create({ title: '', status: 'ready', scheduled: day });
        setEditing({ id: task.id, title: task.title, status: task.status });
      } catch {
        // The data layer has already shown why.
      }
    },
    [create],
  );
  const contextOf = useCallback(
    (task: Task) => taskContext(task, projects, areas),
    [projects, areas],
  );
  const card = useMemo<CalendarCardActions>(
    () => ({
      open: (task) => openTask(task.id),
      toggle: (task) => update(toggleCompletion(task)),
      status: (id, status) => update({ id, status }),
      title: (id, title) => update({ id, title }),
      scheduled: (id, scheduled) => update({ id, scheduled }),
      due: (id, due) => update({ id, due }),
      openProject: (project) => navigate({ type: 'project', id: project.id }),
      openArea: (area) => navigate({ type: 'area', id: area.id }),
    }),
    [update, navigate],
  );

  return {
    tasksByDay,
    dueByDay,
    /** The repeating tasks coming back on each day, drawn as faint cards. */
    occurrencesByDay,
    editingId,
    clearEditing,
    drag,
    dropDay,
    draggedTask: drag ? byId.get(drag.taskId) : undefined,
    dragHandlers: { onDragStart, onDragOver, onDragEnd, onDragCancel },
    contextOf,
    createOn,
    card,
  };
}

export type CalendarModel = ReturnType<typeof useCalendar>;
