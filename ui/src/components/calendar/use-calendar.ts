import type { DragEndEvent, DragOverEvent, DragStartEvent } from '@dnd-kit/core';
import { useMemo, useState } from 'react';
import type { Area, Project, Task, TaskStatus } from '../../platform';
import { useCreateTask, useUpdateTask } from '../../data/use-writes';
import { useVaultData } from '../../data/use-vault-data';
import { dayOf, placedByDay } from '../../rules/calendar-days';
import { toggleCompletion } from '../../rules/completion';
import type { DragData } from '../../rules/drag-ids';
import { isOpenTask } from '../../rules/membership';
import { findReferenced } from '../../rules/references';
import { openTask } from '../../state/actions';
import { useNavigationStore } from '../../state/navigation-store';
import { dayOfTarget, planCalendarDrop, type CalendarDrag } from './calendar-drop';
import { useDayOrders } from './use-day-orders';

const dataOf = (entry: { data: { current?: unknown } } | null) =>
  (entry?.data.current as DragData | undefined) ?? null;

/** The project a task names, and its area: the task's own area first, else the project's. */
export function taskContext(task: Task, projects: readonly Project[], areas: readonly Area[]) {
  const project = task.project ? findReferenced(projects, task.project) : undefined;
  const area =
    (task.area ? findReferenced(areas, task.area) : undefined) ??
    (project?.area ? findReferenced(areas, project.area) : undefined);
  return { project, area };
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
  const tasksByDay = useMemo(() => {
    const result: Record<string, Task[]> = {};
    for (const day of days) {
      result[day] = order.getOrderedTasks(
        day,
        (placed[day] ?? []).map((id) => byId.get(id)!),
      );
    }
    return result;
  }, [days, order, placed, byId]);
  const dueByDay = useMemo(() => {
    const shown = new Set(days);
    const result: Record<string, Task[]> = {};
    for (const task of tasks) {
      const day = isOpenTask(task) ? dayOf(task.due) : null;
      if (day !== null && shown.has(day)) (result[day] ??= []).push(task);
    }
    return result;
  }, [tasks, days]);

  // The card made with "+" opens its title field until its title or status changes.
  const [editing, setEditing] = useState<{ id: string; title: string; status: TaskStatus } | null>(
    null,
  );
  const editingTask = editing ? byId.get(editing.id) : undefined;
  const editingId =
    editingTask && editingTask.title === editing?.title && editingTask.status === editing.status
      ? editingTask.id
      : null;

  // ---- dragging: idle, or a card from its day ----
  const [drag, setDrag] = useState<CalendarDrag | null>(null);
  const [dropDay, setDropDay] = useState<string | null>(null);
  const onDragStart = ({ active }: DragStartEvent) => {
    const data = dataOf(active);
    if (data?.type === 'calendar-task') {
      setDrag({ taskId: data.taskId, sourceDate: data.sourceDate });
    }
  };
  const onDragOver = ({ over }: DragOverEvent) => setDropDay(dayOfTarget(dataOf(over)));
  const onDragEnd = ({ over }: DragEndEvent) => {
    const action = planCalendarDrop(drag, dataOf(over));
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

  return {
    tasksByDay,
    dueByDay,
    editingId,
    clearEditing: () => setEditing(null),
    drag,
    dropDay,
    draggedTask: drag ? byId.get(drag.taskId) : undefined,
    dragHandlers: { onDragStart, onDragOver, onDragEnd, onDragCancel },
    contextOf: (task: Task) => taskContext(task, projects, areas),
    createOn: async (day: string) => {
      try {
        const task = await create({ title: '', status: 'ready', scheduled: day });
        setEditing({ id: task.id, title: task.title, status: task.status });
      } catch {
        // The data layer has already shown why.
      }
    },
    card: {
      open: (task: Task) => openTask(task.id),
      toggle: (task: Task) => update(toggleCompletion(task)),
      status: (id: string, status: TaskStatus) => update({ id, status }),
      title: (id: string, title: string) => update({ id, title }),
      scheduled: (id: string, scheduled: string) => update({ id, scheduled }),
      due: (id: string, due: string) => update({ id, due }),
      openProject: (project: Project) => navigate({ type: 'project', id: project.id }),
      openArea: (area: Area) => navigate({ type: 'area', id: area.id }),
    },
  };
}

export type CalendarModel = ReturnType<typeof useCalendar>;
