import { useEffect, useMemo, useRef, useState } from 'react';
import { useVaultData } from '../../data/use-vault-data';
import { useCreateTask, useDeleteTaskPermanently, useUpdateTask } from '../../data/use-writes';
import type { Task } from '../../platform';
import { toggleCompletion } from '../../rules/completion';
import { INBOX_CONTAINER } from '../../rules/drag-ids';
import { listOrder } from '../../rules/list-order';
import { createInOrder } from '../../rules/view-create';
import { useDisplayOrderStore } from '../../state/display-order-store';
import { useTaskCreationStore } from '../../state/task-creation-store';

/**
 * The Inbox: every task whose status is "inbox", in the stored inbox order. New tasks are
 * inbox tasks with an empty title, placed after the given task (else at the end).
 */
export function useInbox() {
  const { tasks, isLoading } = useVaultData();
  const stored = useDisplayOrderStore((state) => state.inboxOrder);
  const setInboxOrder = useDisplayOrderStore((state) => state.setInboxOrder);
  const updateTask = useUpdateTask();
  const createTask = useCreateTask();
  const deleteTask = useDeleteTaskPermanently();
  const [autoEditId, setAutoEditId] = useState<string | null>(null);

  const members = useMemo(() => tasks.filter((task) => task.status === 'inbox'), [tasks]);
  const order = useMemo(
    () => listOrder(members, stored, setInboxOrder),
    [members, stored, setInboxOrder],
  );
  const shown = useMemo(() => order.getOrderedTasks(), [order]);
  const shownIds = useRef<readonly string[]>([]);
  shownIds.current = order.orderedIds;

  const { mutateAsync: create } = createTask;
  const createHandler = useMemo(
    () =>
      createInOrder({
        create: async () => {
          try {
            return (await create({ title: '', status: 'inbox' })).id;
          } catch {
            // The data layer has already reported the failure.
            return null;
          }
        },
        shownIds: () => shownIds.current,
        store: setInboxOrder,
      }),
    [create, setInboxOrder],
  );

  useEffect(() => {
    const { registerViewDefault } = useTaskCreationStore.getState();
    registerViewDefault({ handler: createHandler, onTaskCreated: setAutoEditId });
    return () => registerViewDefault(null);
  }, [createHandler]);

  const { mutate: update } = updateTask;
  const { mutate: remove } = deleteTask;
  return {
    containerId: INBOX_CONTAINER,
    isLoading,
    tasks: shown,
    autoEditId,
    consumeAutoEdit: () => setAutoEditId(null),
    reorder: (next: Task[]) => order.setOrder(next),
    rename: (id: string, title: string) => update({ id, title }),
    toggle: (id: string) => {
      // Looked up when used: a map of every member rebuilt at each keystroke costs more.
      const task = members.find((member) => member.id === id);
      if (task) update(toggleCompletion(task));
    },
    create: createHandler,
    remove: (id: string) => remove(id),
  };
}
