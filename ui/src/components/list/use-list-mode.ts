import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import type { DragData } from '../../rules/drag-ids';
import { headingKey } from '../../rules/order';
import { useTaskCreationStore } from '../../state/task-creation-store';
import { useListDragState } from './drag-registry';
import { editedKey, IDLE, listModeStep, type ListEvent, type ListMode } from './list-mode';
import { useStableCallback } from './use-stable-callback';

interface ListModeWiring {
  containerId: string;
  keys: readonly string[];
  selectedIndex: number | null;
  setSelectedIndex: (index: number | null) => void;
  /** Creates a task after the given key; yields its id, or null when none was made. */
  createAfter: (afterKey: string | null) => Promise<string | null>;
  /** Deletes a new task whose first edit was cancelled. */
  deleteTask: (key: string) => void;
}

/** The key of this list's row that a drag carries, when the drag started here. */
function draggedKey(active: DragData | null, containerId: string): string | null {
  if (active?.type === 'task' && active.projectId === containerId) return active.taskId;
  if (active?.type === 'heading' && active.containerId === containerId) {
    return headingKey(active.headingId);
  }
  return null;
}

/**
 * Runs a list's mode (see `list-mode.ts`): feeds it the list's events, does the follow-ups it
 * names, and keeps the edited row selected. The mode is read through a ref in handlers, so
 * an edit that ends and another that starts in one event see each other.
 */
export function useListMode(wiring: ListModeWiring) {
  const [mode, setMode] = useState<ListMode>(IDLE);
  const current = useRef(mode);
  const latest = useRef(wiring);
  useLayoutEffect(() => {
    latest.current = wiring;
  });
  const requests = useRef(0);

  const dispatch = useStableCallback((event: ListEvent): ListMode => {
    const step = listModeStep(current.current, event);
    current.current = step.mode;
    setMode(step.mode);
    const { keys, setSelectedIndex, deleteTask } = latest.current;
    for (const followUp of step.followUps) {
      if (followUp.type === 'select') {
        const index = keys.indexOf(followUp.key);
        if (index >= 0) setSelectedIndex(index);
      } else {
        deleteTask(followUp.key);
        setSelectedIndex(followUp.previous);
      }
    }
    return step.mode;
  });

  /** Opens a row for editing; a task the New Task command just made gets its first edit. */
  const open = useStableCallback((key: string) => {
    if (useTaskCreationStore.getState().takeDraft(key)) {
      dispatch({ type: 'draft-opened', key, previous: latest.current.selectedIndex });
    } else {
      dispatch({ type: 'edit-started', key });
    }
  });

  /** Ctrl+N in the list: a task after `afterKey`, then its first edit. */
  const create = useStableCallback(async (afterKey: string | null) => {
    const request = ++requests.current;
    const previous = latest.current.selectedIndex;
    const asked = dispatch({ type: 'creation-requested', request, previous });
    if (asked.type !== 'creating' || asked.step !== 'waiting' || asked.request !== request) return;
    const key = await latest.current.createAfter(afterKey);
    dispatch({ type: 'creation-answered', request, key });
  });

  const { keys, containerId, selectedIndex, setSelectedIndex } = wiring;
  const shownKeys = useRef(keys);
  useEffect(() => {
    const before = shownKeys.current;
    if (before === keys) return;
    shownKeys.current = keys;
    dispatch({ type: 'rows-changed', before, keys });
  }, [keys, dispatch]);

  const { active } = useListDragState();
  const dragged = draggedKey(active, containerId);
  useEffect(() => {
    dispatch(dragged === null ? { type: 'drag-ended' } : { type: 'drag-started', key: dragged });
  }, [dragged, dispatch]);

  // The row being edited is the selected one, wherever the edit came from.
  const editingKey = editedKey(mode);
  useEffect(() => {
    if (editingKey === null) return;
    const index = keys.indexOf(editingKey);
    if (index >= 0 && index !== selectedIndex) setSelectedIndex(index);
  });

  return { mode, editingKey, dispatch, open, create };
}
