import { create } from 'zustand';
import { useUiStore } from './ui-store';

export type FocusField = 'title' | 'scheduled' | 'due' | 'defer' | 'status';

interface TaskDetailState {
  openTaskId: string | null;
  /** A request to the detail panel to focus a field; the panel clears it once done. */
  pendingFocusField: FocusField | null;
  setOpenTaskId: (id: string | null) => void;
  openTask: (id: string, field?: FocusField | null) => void;
  closeTask: () => void;
  clearPendingFocus: () => void;
  focusField: (field: FocusField) => void;
}

export const useTaskDetailStore = create<TaskDetailState>()((set) => ({
  openTaskId: null,
  pendingFocusField: null,
  setOpenTaskId: (id) => set({ openTaskId: id }),
  openTask: (id, field = null) => {
    set({ openTaskId: id, pendingFocusField: field });
    useUiStore.getState().setRightSidebarVisible(true);
  },
  closeTask: () => set({ openTaskId: null, pendingFocusField: null }),
  clearPendingFocus: () => set({ pendingFocusField: null }),
  focusField: (field) => {
    set({ pendingFocusField: field });
    useUiStore.getState().setRightSidebarVisible(true);
  },
}));
