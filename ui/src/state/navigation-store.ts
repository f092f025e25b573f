import { create } from 'zustand';
import { isSelectionValid, selectionsEqual, TODAY, type Selection } from './selection';

export const HISTORY_LIMIT = 50;

export interface KnownEntities {
  areaIds: ReadonlySet<string>;
  projectIds: ReadonlySet<string>;
}

interface NavigationState {
  selection: Selection;
  /** Earlier selections, oldest first. */
  history: Selection[];
  /** Selections to go forward to, nearest first. */
  future: Selection[];
  navigate: (selection: Selection) => void;
  /** Back and forward skip areas and projects that are no longer in `known`. */
  goBack: (known: KnownEntities) => void;
  goForward: (known: KnownEntities) => void;
  canGoBack: () => boolean;
  canGoForward: () => boolean;
  resetNavigation: () => void;
  /** An area or project that now has another id stays selected and in the history. */
  replaceEntityId: (oldId: string, newId: string) => void;
}

const keepNewest = (list: Selection[]) => list.slice(-HISTORY_LIMIT);

export const useNavigationStore = create<NavigationState>()((set, get) => ({
  selection: TODAY,
  history: [],
  future: [],
  navigate: (selection) => {
    const { selection: current, history } = get();
    if (selectionsEqual(current, selection)) return;
    set({ selection, history: keepNewest([...history, current]), future: [] });
  },
  goBack: (known) => {
    const { selection: current, history, future } = get();
    if (history.length === 0) return;
    for (let index = history.length - 1; index >= 0; index--) {
      const candidate = history[index]!;
      if (isSelectionValid(candidate, known)) {
        set({
          selection: candidate,
          history: history.slice(0, index),
          future: [current, ...future],
        });
        return;
      }
    }
    set({ history: [] });
  },
  goForward: (known) => {
    const { selection: current, history, future } = get();
    if (future.length === 0) return;
    const index = future.findIndex((candidate) => isSelectionValid(candidate, known));
    if (index < 0) {
      set({ future: [] });
      return;
    }
    set({
      selection: future[index]!,
      future: future.slice(index + 1),
      history: keepNewest([...history, current]),
    });
  },
  canGoBack: () => get().history.length > 0,
  canGoForward: () => get().future.length > 0,
  resetNavigation: () => set({ selection: TODAY, history: [], future: [] }),
  replaceEntityId: (oldId, newId) => {
    const moved = (selection: Selection): Selection =>
      (selection.type === 'area' || selection.type === 'project') && selection.id === oldId
        ? { ...selection, id: newId }
        : selection;
    const { selection, history, future } = get();
    set({ selection: moved(selection), history: history.map(moved), future: future.map(moved) });
  },
}));
