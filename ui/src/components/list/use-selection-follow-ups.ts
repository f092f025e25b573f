import { useEffect, type RefObject } from 'react';
import { useTaskDetailStore } from '../../state/task-detail-store';
import { focusQuietly } from '../keys';
import { useListDragRegistry, useListDragState } from './drag-registry';

interface SelectionWiring {
  container: RefObject<HTMLDivElement | null>;
  containerId: string;
  keys: readonly string[];
  selectedIndex: number | null;
  selectedTaskId: string | null;
  setSelectedIndex: (index: number | null) => void;
}

/**
 * What a list's selection answers to besides its keys: it stays within the rows, opens its
 * task in the detail panel, and moves to a task that a quick search, the detail panel or a
 * drop (or a keyboard move) into this list names, taking the focus with it.
 */
export function useSelectionFollowUps({
  container,
  containerId,
  keys,
  selectedIndex,
  selectedTaskId,
  setSelectedIndex,
}: SelectionWiring) {
  const count = keys.length;
  useEffect(() => {
    if (selectedIndex !== null && selectedIndex >= count) {
      setSelectedIndex(count > 0 ? count - 1 : null);
    }
  });

  useEffect(() => {
    if (selectedTaskId) useTaskDetailStore.getState().setOpenTaskId(selectedTaskId);
  }, [selectedTaskId]);

  // Asked to take the focus on a task's row (after quick search, or leaving the detail panel).
  const rowFocusRequest = useTaskDetailStore((state) => state.rowFocusRequest);
  useEffect(() => {
    if (rowFocusRequest === null) return;
    const index = keys.indexOf(rowFocusRequest);
    if (index < 0) return;
    useTaskDetailStore.getState().clearRowFocusRequest(rowFocusRequest);
    setSelectedIndex(index);
    focusQuietly(container.current);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- runs when the request or the rows change
  }, [rowFocusRequest, keys]);

  // A task dropped (or moved by key) into this list is selected here.
  const registry = useListDragRegistry();
  const { dropMark } = useListDragState();
  useEffect(() => {
    if (dropMark?.listId !== containerId) return;
    const index = keys.indexOf(dropMark.taskId);
    if (index < 0) return;
    setSelectedIndex(index);
    focusQuietly(container.current);
    registry?.consumeDropMark(containerId);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- runs when the mark or the rows change
  }, [dropMark, keys, containerId, registry]);
}
