import type { QueryClient } from '@tanstack/react-query';
import { reloadVault, type VaultDirectories } from '../data/reload-vault';
import { useDisplayOrderStore } from './display-order-store';
import { useNavigationStore } from './navigation-store';
import { useTaskDetailStore, type FocusField } from './task-detail-store';
import { useUiStore } from './ui-store';
import { useHistoryStore } from './history-store';
import { withoutOrderSteps } from './undo-actions';

// The actions that touch more than one store, or a store and the cache. Stores never call
// each other; whatever must change together changes here.

/** Shows a task in the detail panel (optionally asking it to focus a field) and reveals the panel. */
export function openTask(id: string, field: FocusField | null = null): void {
  useTaskDetailStore.setState({ openTaskId: id, pendingFocusField: field });
  useUiStore.getState().setRightSidebarVisible(true);
}

/**
 * Moves the keyboard focus to the task's row in the list on screen that shows it, selecting
 * the row (after quick search has navigated to the task, or to leave the detail panel). The
 * lists answer as soon as they have drawn; a request that no list could answer then (the task
 * is on a board, or in no list of the view) is dropped rather than left to surprise later.
 */
export function focusTaskRow(taskId: string): void {
  useTaskDetailStore.setState({ rowFocusRequest: taskId });
  setTimeout(() => useTaskDetailStore.getState().clearRowFocusRequest(taskId));
}

/** Asks the detail panel to focus a field, revealing the panel. */
export function focusField(field: FocusField): void {
  useTaskDetailStore.setState({ pendingFocusField: field });
  useUiStore.getState().setRightSidebarVisible(true);
}

/** Closes the detail panel when it shows the task (deleted, so nothing is left to show). */
export function closeDeletedTask(id: string): void {
  const detail = useTaskDetailStore.getState();
  if (detail.openTaskId === id) detail.closeTask();
}

/**
 * Points the core at new directories after forgetting everything the UI derived from the
 * old ones: display orders, the open task, the navigation history, then the cache.
 */
export async function reinitialiseVault(
  client: QueryClient,
  directories: VaultDirectories,
): Promise<void> {
  withoutOrderSteps(() => useDisplayOrderStore.getState().resetAllOrder());
  useHistoryStore.getState().clear();
  useTaskDetailStore.getState().closeTask();
  useNavigationStore.getState().resetNavigation();
  await reloadVault(client, directories);
}
