import { useMemo, useRef } from 'react';
import {
  useTaskListWrites,
  useViewDefaultCreation,
} from '../../components/list/use-task-list-writes';
import { useVaultData } from '../../data/use-vault-data';
import type { Task } from '../../platform';
import { INBOX_CONTAINER } from '../../rules/drag-ids';
import { listOrder } from '../../rules/list-order';
import { createInOrder } from '../../rules/view-create';
import { useDisplayOrderStore } from '../../state/display-order-store';

/**
 * The Inbox: every task whose status is "inbox", in the stored inbox order. New tasks are
 * inbox tasks with an empty title, placed after the given task (else at the end).
 */
export function useInbox() {
  const { tasks, isLoading } = useVaultData();
  const stored = useDisplayOrderStore((state) => state.inboxOrder);
  const setInboxOrder = useDisplayOrderStore((state) => state.setInboxOrder);

  const members = useMemo(() => tasks.filter((task) => task.status === 'inbox'), [tasks]);
  // Looked up when used: a map of every member rebuilt at each keystroke costs more.
  const { create, rename, toggle, remove } = useTaskListWrites((id) =>
    members.find((member) => member.id === id),
  );
  const order = useMemo(
    () => listOrder(members, stored, setInboxOrder),
    [members, stored, setInboxOrder],
  );
  const shown = useMemo(() => order.getOrderedTasks(), [order]);
  const shownIds = useRef<readonly string[]>([]);
  shownIds.current = order.orderedIds;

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

  const { autoEditId, consumeAutoEdit } = useViewDefaultCreation(createHandler);

  return {
    containerId: INBOX_CONTAINER,
    isLoading,
    tasks: shown,
    autoEditId,
    consumeAutoEdit,
    reorder: (next: Task[]) => order.setOrder(next),
    rename,
    toggle,
    create: createHandler,
    remove,
  };
}
