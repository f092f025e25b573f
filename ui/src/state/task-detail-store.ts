import { create } from 'zustand';

export type FocusField = 'title' | 'scheduled' | 'due' | 'defer' | 'status';

interface TaskDetailState {
  openTaskId: string | null;
  /** A request to the detail panel to focus a field; the panel clears it once done. */
  pendingFocusField: FocusField | null;
  setOpenTaskId: (id: string | null) => void;
  closeTask: () => void;
  clearPendingFocus: () => void;
}

/**
 * Which task the detail panel shows. Opening a task or focusing a field also shows the
 * right sidebar, so those two live in `actions.ts` as `openTask` and `focusField`.
 */
export const useTaskDetailStore = create<TaskDetailState>()((set) => ({
  openTaskId: null,
  pendingFocusField: null,
  setOpenTaskId: (id) => set({ openTaskId: id }),
  closeTask: () => set({ openTaskId: null, pendingFocusField: null }),
  clearPendingFocus: () => set({ pendingFocusField: null }),
}));
