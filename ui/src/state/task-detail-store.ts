import { create } from 'zustand';

export type FocusField = 'title' | 'scheduled' | 'due' | 'defer' | 'status';

interface TaskDetailState {
  openTaskId: string | null;
  /** A request to the detail panel to focus a field; the panel clears it once done. */
  pendingFocusField: FocusField | null;
  /**
   * A request to the lists on screen: the one that shows this task selects its row and takes
   * the keyboard focus, then clears the request (`focusTaskRow` in `actions.ts`).
   */
  rowFocusRequest: string | null;
  clearRowFocusRequest: (taskId: string) => void;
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
  rowFocusRequest: null,
  clearRowFocusRequest: (taskId) =>
    set((state) => (state.rowFocusRequest === taskId ? { rowFocusRequest: null } : state)),
  setOpenTaskId: (id) => set({ openTaskId: id }),
  closeTask: () => set({ openTaskId: null, pendingFocusField: null }),
  clearPendingFocus: () => set({ pendingFocusField: null }),
}));
