import { useEffect, useMemo, useRef, useState } from 'react';
import type { Project, Task } from '../../platform';
import { useCreateTask, useDeleteTaskPermanently, useUpdateTask } from '../../data/use-writes';
import { toggleCompletion } from '../../rules/completion';
import { projectPageContainer } from '../../rules/drag-ids';
import { listOrder } from '../../rules/list-order';
import { createInOrder } from '../../rules/view-create';
import { useDisplayOrderStore } from '../../state/display-order-store';
import { useTaskCreationStore } from '../../state/task-creation-store';

/**
 * A project's tasks in its stored order, and the page's create function: a ready task of
 * the project in the project's area, placed after the given task (else at the end). It is
 * the view's default while the page is shown.
 */
export function useProjectList(project: Project, tasks: readonly Task[]) {
  const stored = useDisplayOrderStore((state) => state.projectTaskOrder?.[project.id]);
  const setProjectOrder = useDisplayOrderStore((state) => state.setProjectTaskOrder);
  const { mutate: update } = useUpdateTask();
  const { mutateAsync: create } = useCreateTask();
  const { mutate: remove } = useDeleteTaskPermanently();
  const [autoEditId, setAutoEditId] = useState<string | null>(null);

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

  useEffect(() => {
    const { registerViewDefault } = useTaskCreationStore.getState();
    registerViewDefault({ handler: createHandler, onTaskCreated: setAutoEditId });
    return () => registerViewDefault(null);
  }, [createHandler]);

  const byId = useMemo(() => new Map(tasks.map((task) => [task.id, task])), [tasks]);
  return {
    containerId: projectPageContainer(project.id),
    tasks: order.getOrderedTasks(),
    autoEditId,
    consumeAutoEdit: () => setAutoEditId(null),
    reorder: (next: Task[]) => order.setOrder(next),
    rename: (id: string, title: string) => update({ id, title }),
    toggle: (id: string) => {
      const task = byId.get(id);
      if (task) update(toggleCompletion(task));
    },
    create: createHandler,
    remove: (id: string) => remove(id),
  };
}
