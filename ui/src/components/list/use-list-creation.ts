import { useEffect } from 'react';
import { useTaskCreationStore } from '../../state/task-creation-store';

interface CreationWiring {
  containerId: string;
  keys: readonly string[];
  selectedKey: string | null;
  createAfter: (afterKey: string | null) => Promise<string | null>;
  /** Opens a row for editing (see `useListMode`). */
  open: (key: string) => void;
  selectByIndex: (index: number) => void;
  /** A task to open for editing once its row is shown. */
  autoEditItemId: string | null | undefined;
  onAutoEditConsumed: () => void;
}

/**
 * Ties a list to task creation from outside it: while one of its rows is selected, the New
 * Task command creates after that row and opens the new task here; a task the view made
 * (`autoEditItemId`) is selected and opened for editing as soon as the list shows it.
 */
export function useListCreation({
  containerId,
  keys,
  selectedKey,
  createAfter,
  open,
  selectByIndex,
  autoEditItemId,
  onAutoEditConsumed,
}: CreationWiring) {
  const count = keys.length;
  useEffect(() => {
    if (!selectedKey) return;
    useTaskCreationStore.getState().activateList(containerId, {
      handler: createAfter,
      selectedTaskId: selectedKey,
      setEditingTaskId: open,
      setSelectedIndex: selectByIndex,
      taskCount: count,
    });
  }, [containerId, selectedKey, count, createAfter, open, selectByIndex]);
  useEffect(() => {
    if (selectedKey) return;
    useTaskCreationStore.getState().deactivateList(containerId);
  }, [containerId, selectedKey]);
  useEffect(() => () => useTaskCreationStore.getState().deactivateList(containerId), [containerId]);

  useEffect(() => {
    if (!autoEditItemId) return;
    const index = keys.indexOf(autoEditItemId);
    if (index < 0) return;
    open(autoEditItemId);
    selectByIndex(index);
    onAutoEditConsumed();
    // eslint-disable-next-line react-hooks/exhaustive-deps -- runs when the id or the rows change
  }, [autoEditItemId, keys]);
}
