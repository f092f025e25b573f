import { create } from 'zustand';

/** Creates a task after the given one (or at the view's default place); yields its id. */
export type CreateHandler = (afterTaskId: string | null) => Promise<string | null> | string | null;

export interface ViewDefault {
  handler: CreateHandler;
  onTaskCreated?: (id: string) => void;
}

export interface ActiveList {
  handler: CreateHandler;
  selectedTaskId: string | null;
  setEditingTaskId?: (id: string) => void;
  setSelectedIndex?: (index: number) => void;
  taskCount?: number;
}

interface TaskCreationState {
  viewDefaultHandler: CreateHandler | null;
  viewDefaultOnTaskCreated: ((id: string) => void) | null;
  activeListId: string | null;
  activeListHandler: CreateHandler | null;
  activeListSelectedTaskId: string | null;
  activeListCallbacks: Pick<ActiveList, 'setEditingTaskId' | 'setSelectedIndex' | 'taskCount'>;
  /**
   * The task the New Task command has just made, until the list that puts it into title
   * editing takes it: cancelling that first edit abandons the task, as Ctrl+N in a list does.
   */
  draftTaskId: string | null;
  /** Whether the id is the command's fresh task; it stops being one once asked for. */
  takeDraft: (id: string) => boolean;
  registerViewDefault: (entry: ViewDefault | null) => void;
  activateList: (listId: string, list: ActiveList) => void;
  deactivateList: (listId: string) => void;
  updateActiveListSelection: (taskId: string | null) => void;
  /** Creates in the active list, else through the view's default; nothing when neither. */
  triggerCreate: () => Promise<string | null>;
}

export const useTaskCreationStore = create<TaskCreationState>()((set, get) => ({
  viewDefaultHandler: null,
  viewDefaultOnTaskCreated: null,
  activeListId: null,
  activeListHandler: null,
  activeListSelectedTaskId: null,
  activeListCallbacks: {},
  draftTaskId: null,
  takeDraft: (id) => {
    if (get().draftTaskId !== id) return false;
    set({ draftTaskId: null });
    return true;
  },
  registerViewDefault: (entry) =>
    set({
      viewDefaultHandler: entry?.handler ?? null,
      viewDefaultOnTaskCreated: entry?.onTaskCreated ?? null,
    }),
  activateList: (listId, { handler, selectedTaskId, ...callbacks }) =>
    set({
      activeListId: listId,
      activeListHandler: handler,
      activeListSelectedTaskId: selectedTaskId,
      activeListCallbacks: callbacks,
    }),
  deactivateList: (listId) => {
    if (get().activeListId !== listId) return;
    set({
      activeListId: null,
      activeListHandler: null,
      activeListSelectedTaskId: null,
      activeListCallbacks: {},
    });
  },
  updateActiveListSelection: (taskId) => set({ activeListSelectedTaskId: taskId }),
  triggerCreate: async () => {
    const state = get();
    if (state.activeListHandler) {
      const id = await state.activeListHandler(state.activeListSelectedTaskId);
      if (id) {
        set({ draftTaskId: id });
        state.activeListCallbacks.setEditingTaskId?.(id);
      }
      return id ?? null;
    }
    if (state.viewDefaultHandler) {
      const id = await state.viewDefaultHandler(null);
      if (id) {
        set({ draftTaskId: id });
        state.viewDefaultOnTaskCreated?.(id);
      }
      return id ?? null;
    }
    return null;
  },
}));
