import { useEffect, useState } from 'react';
import { useCreateTask, useDeleteTaskPermanently, useUpdateTask } from '../../data/use-writes';
import type { Task } from '../../platform';
import { toggleCompletion } from '../../rules/completion';
import type { ViewCreateHandler } from '../../rules/view-create';
import { useTaskCreationStore } from '../../state/task-creation-store';

/**
 * The writes every task list makes, set up once for the view hooks: the raw update and
 * create calls, and the row actions (rename, toggle completion, remove). `findTask` looks a
 * row's task up when it is used, as each view keeps its tasks its own way.
 */
export function useTaskListWrites(findTask: (id: string) => Task | undefined) {
  const { mutate: update } = useUpdateTask();
  const { mutateAsync: create } = useCreateTask();
  const { mutate: remove } = useDeleteTaskPermanently();
  return {
    update,
    create,
    rename: (id: string, title: string) => update({ id, title }),
    toggle: (id: string) => {
      const task = findTask(id);
      if (task) update(toggleCompletion(task));
    },
    remove: (id: string) => remove(id),
  };
}

/**
 * Makes `handler` the view's answer to New Task while the view is shown, and keeps the id of
 * the task it last created for the list to open for editing.
 */
export function useViewDefaultCreation(handler: ViewCreateHandler) {
  const [autoEditId, setAutoEditId] = useState<string | null>(null);
  useEffect(() => {
    const { registerViewDefault } = useTaskCreationStore.getState();
    registerViewDefault({ handler, onTaskCreated: setAutoEditId });
    return () => registerViewDefault(null);
  }, [handler]);
  return { autoEditId, setAutoEditId, consumeAutoEdit: () => setAutoEditId(null) };
}
