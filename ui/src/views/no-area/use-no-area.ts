import { useMemo, useRef } from 'react';
import {
  useTaskListWrites,
  useViewDefaultCreation,
} from '../../components/list/use-task-list-writes';
import { useEntitySelectors } from '../../data/use-entity-selectors';
import { useVaultData } from '../../data/use-vault-data';
import type { Project, Task, TaskUpdate } from '../../platform';
import { ORPHAN_AREA_KEY, looseTasksContainer } from '../../rules/drag-ids';
import { keyedListOrder } from '../../rules/list-order';
import { moveBetweenLists } from '../../rules/order';
import { createInOrder, type ViewCreateHandler } from '../../rules/view-create';
import { useDisplayOrderStore } from '../../state/display-order-store';

export const LOOSE_CONTAINER = looseTasksContainer(ORPHAN_AREA_KEY);

const wikiLink = (title: string) => `[[${title}]]`;

/**
 * The update that files a task under no project and no area. Clearing the project alone
 * would leave a task that names an area of its own filed under that area, so it would
 * vanish from the list it was just dropped into.
 */
export function toLooseTasks(task: Task): TaskUpdate {
  return task.area ? { id: task.id, project: '', area: '' } : { id: task.id, project: '' };
}

export interface ProjectGroup {
  project: Project;
  tasks: Task[];
  completion: number;
}

/**
 * Projects without an area and tasks without either, each list in its stored order, with
 * the moves between them and creation in each.
 */
export function useNoArea() {
  const { tasks, isLoading } = useVaultData();
  const selectors = useEntitySelectors();
  const projectOrders = useDisplayOrderStore((state) => state.projectTaskOrder);
  const areaOrders = useDisplayOrderStore((state) => state.areaTaskOrder);
  const setProjectOrder = useDisplayOrderStore((state) => state.setProjectTaskOrder);
  const setAreaOrder = useDisplayOrderStore((state) => state.setAreaTaskOrder);
  // Looked up when used: a map of every task rebuilt at each keystroke costs more.
  const taskById = (id: string) => tasks.find((task) => task.id === id);
  const { update, create, rename, toggle, remove } = useTaskListWrites(taskById);

  const projects = useMemo(() => selectors.getOrphanProjects(), [selectors]);
  const loose = useMemo(() => selectors.getOrphanTasks(), [selectors]);
  const looseOrder = useMemo(
    () => keyedListOrder(loose, areaOrders, ORPHAN_AREA_KEY, setAreaOrder),
    [loose, areaOrders, setAreaOrder],
  );
  const groups = useMemo<ProjectGroup[]>(
    () =>
      projects.map((project) => {
        const members = selectors.getTasksByProjectId(project.id);
        return {
          project,
          tasks: keyedListOrder(
            members,
            projectOrders,
            project.id,
            setProjectOrder,
          ).getOrderedTasks(),
          completion: selectors.getProjectCompletion(project.id),
        };
      }),
    [projects, selectors, projectOrders, setProjectOrder],
  );
  const looseTasks = useMemo(() => looseOrder.getOrderedTasks(), [looseOrder]);

  // Creation and moves read the lists as shown when they run, after awaiting.
  const shown = useRef(new Map<string, readonly string[]>());
  shown.current = new Map([
    [LOOSE_CONTAINER, looseTasks.map((task) => task.id)],
    ...groups.map(
      (group) => [group.project.id, group.tasks.map((task) => task.id)] as [string, string[]],
    ),
  ]);
  const projectsById = useMemo(
    () => new Map(projects.map((project) => [project.id, project])),
    [projects],
  );
  const store = useMemo(
    () => (containerId: string, ids: string[]) => {
      if (containerId === LOOSE_CONTAINER) setAreaOrder(ORPHAN_AREA_KEY, ids);
      else setProjectOrder(containerId, ids);
    },
    [setAreaOrder, setProjectOrder],
  );

  const createLoose = useMemo(
    () =>
      createInOrder({
        create: async () => {
          try {
            return (await create({ title: '', status: 'ready' })).id;
          } catch {
            // The data layer has already reported the failure.
            return null;
          }
        },
        shownIds: () => shown.current.get(LOOSE_CONTAINER) ?? [],
        store: (ids) => store(LOOSE_CONTAINER, ids),
      }),
    [create, store],
  );
  const createInProject = useMemo(() => {
    const handlers = new Map<string, ViewCreateHandler>();
    for (const project of projects) {
      handlers.set(
        project.id,
        createInOrder({
          create: async () => {
            try {
              const task = await create({
                title: '',
                status: 'ready',
                projectId: project.title,
                areaId: project.area ?? null,
              });
              return task.id;
            } catch {
              return null;
            }
          },
          shownIds: () => shown.current.get(project.id) ?? [],
          store: (ids) => store(project.id, ids),
        }),
      );
    }
    return handlers;
  }, [projects, create, store]);

  const { autoEditId, consumeAutoEdit } = useViewDefaultCreation(createLoose);

  /** The update that puts a task into a list or lane: the loose one, or a project's. */
  const fileUnder = (task: Task, listId: string): TaskUpdate | null => {
    if (listId === LOOSE_CONTAINER) return toLooseTasks(task);
    const project = projectsById.get(listId);
    return project ? { id: task.id, project: wikiLink(project.title) } : null;
  };

  return {
    isLoading,
    projects,
    groups,
    looseTasks,
    isEmpty: projects.length === 0 && loose.length === 0,
    autoEditId,
    consumeAutoEdit,
    createLoose,
    createInProject: (projectId: string) => createInProject.get(projectId),
    rename,
    toggle,
    changeStatus: (id: string, status: Task['status']) => update({ id, status }),
    changeDate: (id: string, field: 'scheduled' | 'due', value: string) =>
      update({ id, [field]: value }),
    remove,
    reorder: (containerId: string, reordered: readonly Task[]) =>
      store(
        containerId,
        reordered.map((task) => task.id),
      ),
    moveTask: (taskId: string, from: string, to: string, overTaskId: string | null) => {
      const task = taskById(taskId);
      const change = task ? fileUnder(task, to) : null;
      if (!change) return;
      const moved = moveBetweenLists(
        shown.current.get(from) ?? [],
        shown.current.get(to) ?? [],
        taskId,
        overTaskId,
      );
      store(from, moved.source);
      store(to, moved.target);
      update(change);
    },
    /** A card dropped into another lane of the board. */
    changeLane: (taskId: string, laneId: string, looseLane: string) => {
      const task = taskById(taskId);
      const change = task ? fileUnder(task, laneId === looseLane ? LOOSE_CONTAINER : laneId) : null;
      if (change) update(change);
    },
    storeLane: store,
  };
}
