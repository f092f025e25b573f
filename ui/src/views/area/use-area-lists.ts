import { useMemo, useRef } from 'react';
import type { Area, Project, Task } from '../../platform';
import { useTaskListWrites } from '../../components/list/use-task-list-writes';
import { looseTasksContainer } from '../../rules/drag-ids';
import { mergeStoredOrder, moveBetweenLists } from '../../rules/order';
import { wikiLink } from '../../rules/references';
import { createInOrder, type ViewCreateHandler } from '../../rules/view-create';
import { useDisplayOrderStore } from '../../state/display-order-store';

export interface AreaListsInput {
  area: Area;
  projects: readonly Project[];
  tasksByProject: Readonly<Record<string, readonly Task[]>>;
  looseTasks: readonly Task[];
}

/**
 * The area page's lists: its loose tasks and one list per project, each in its stored
 * order, with the moves between them and the creation in each.
 */
export function useAreaLists({ area, projects, tasksByProject, looseTasks }: AreaListsInput) {
  const projectOrders = useDisplayOrderStore((state) => state.projectTaskOrder);
  const areaOrders = useDisplayOrderStore((state) => state.areaTaskOrder);
  const setProjectOrder = useDisplayOrderStore((state) => state.setProjectTaskOrder);
  const setAreaOrder = useDisplayOrderStore((state) => state.setAreaTaskOrder);
  // The lookup runs when a row is toggled, by then over the lists below.
  const { update, create, rename, toggle, remove } = useTaskListWrites((id) => byId.get(id));
  const looseId = looseTasksContainer(area.id);

  const lists = useMemo(() => {
    const byList: Record<string, Task[]> = {
      [looseId]: mergeStoredOrder(looseTasks, areaOrders?.[area.id]),
    };
    for (const project of projects) {
      byList[project.id] = mergeStoredOrder(
        tasksByProject[project.id] ?? [],
        projectOrders?.[project.id],
      );
    }
    return byList;
  }, [looseId, looseTasks, areaOrders, area.id, projects, tasksByProject, projectOrders]);
  // Creation places the new id in the order shown when the core answers.
  const shown = useRef(lists);
  shown.current = lists;

  const store = (listId: string, ids: string[]) =>
    listId === looseId ? setAreaOrder(area.id, ids) : setProjectOrder(listId, ids);
  const idsOf = (listId: string) => (shown.current[listId] ?? []).map((task) => task.id);

  const createHandlers = useMemo(() => {
    const make = (listId: string, options: () => Parameters<typeof create>[0]) =>
      createInOrder({
        create: async () => {
          try {
            return (await create(options())).id;
          } catch {
            // The data layer has already shown why.
            return null;
          }
        },
        shownIds: () => (shown.current[listId] ?? []).map((task) => task.id),
        store: (ids) =>
          listId === looseId ? setAreaOrder(area.id, ids) : setProjectOrder(listId, ids),
      });
    const handlers: Record<string, ViewCreateHandler> = {
      [looseId]: make(looseId, () => ({ title: '', status: 'ready', areaId: area.title })),
    };
    for (const project of projects) {
      handlers[project.id] = make(project.id, () => ({
        title: '',
        status: 'ready',
        projectId: project.title,
        areaId: project.area,
      }));
    }
    return handlers;
  }, [create, looseId, area, projects, setAreaOrder, setProjectOrder]);

  const byId = useMemo(
    () => new Map(Object.values(lists).flatMap((tasks) => tasks.map((task) => [task.id, task]))),
    [lists],
  );

  return {
    looseId,
    lists,
    createHandlers,
    moveTask: (taskId: string, from: string, to: string, overTaskId: string | null) => {
      const { source, target } = moveBetweenLists(idsOf(from), idsOf(to), taskId, overTaskId);
      store(from, source);
      store(to, target);
      const projectTitle = projects.find((project) => project.id === to)?.title;
      if (to === looseId) update({ id: taskId, project: '', area: wikiLink(area.title) });
      else if (projectTitle !== undefined) update({ id: taskId, project: wikiLink(projectTitle) });
    },
    reorder: (listId: string, tasks: readonly Task[]) =>
      store(
        listId,
        tasks.map((task) => task.id),
      ),
    rename,
    toggle,
    remove,
  };
}

export type AreaListsModel = ReturnType<typeof useAreaLists>;
