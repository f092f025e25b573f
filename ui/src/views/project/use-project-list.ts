import { useMemo, useRef } from 'react';
import {
  useTaskListWrites,
  useViewDefaultCreation,
} from '../../components/list/use-task-list-writes';
import type { Project, Task } from '../../platform';
import { projectPageContainer } from '../../rules/drag-ids';
import { listOrder } from '../../rules/list-order';
import { createInOrder } from '../../rules/view-create';
import { useDisplayOrderStore } from '../../state/display-order-store';

/**
 * A project's tasks in its stored order, and the page's create function: a ready task of
 * the project in the project's area, placed after the given task (else at the end). It is
 * the view's default while the page is shown.
 */
export function useProjectList(project: Project, tasks: readonly Task[]) {
  const stored = useDisplayOrderStore((state) => state.projectTaskOrder?.[project.id]);
  const setProjectOrder = useDisplayOrderStore((state) => state.setProjectTaskOrder);
  const byId = useMemo(() => new Map(tasks.map((task) => [task.id, task])), [tasks]);
  const { create, rename, toggle, remove } = useTaskListWrites((id) => byId.get(id));

  const order = useMemo(
    () => listOrder(tasks, stored, (ids) => setProjectOrder(project.id, ids)),
    [tasks, stored, setProjectOrder, project.id],
  );
  const shownIds = useRef<readonly string[]>([]);
  shownIds.current = order.orderedIds;

  const createHandler = useMemo(
    () =>
      createInOrder({
        create: async () => {
          try {
            return (
              await create({
                title: '',
                status: 'ready',
                projectId: project.title,
                areaId: project.area,
              })
            ).id;
          } catch {
            // The data layer has already shown why.
            return null;
          }
        },
        shownIds: () => shownIds.current,
        store: (ids) => setProjectOrder(project.id, ids),
      }),
    [create, project.title, project.area, project.id, setProjectOrder],
  );

  const { autoEditId, consumeAutoEdit } = useViewDefaultCreation(createHandler);

  return {
    containerId: projectPageContainer(project.id),
    tasks: order.getOrderedTasks(),
    autoEditId,
    consumeAutoEdit,
    reorder: (next: Task[]) => order.setOrder(next),
    rename,
    toggle,
    create: createHandler,
    remove,
  };
}
