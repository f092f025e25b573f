import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { persistedIn } from './persisted-storage';

export type ViewMode = 'list' | 'kanban' | 'calendar';
export type ViewModeKey = 'this-week' | 'project' | 'area';

/** Allowed modes per key, the first being the default. */
export const VIEW_MODES: Record<ViewModeKey, readonly ViewMode[]> = {
  'this-week': ['calendar', 'kanban'],
  project: ['list', 'kanban'],
  area: ['list', 'kanban'],
};

interface ViewModes {
  modes: Partial<Record<ViewModeKey, ViewMode>>;
}

interface ViewModeState extends ViewModes {
  setViewMode: (key: ViewModeKey, mode: ViewMode) => void;
}

/** The stored mode of a key, or its default when none (or a foreign one) is stored. */
export function viewModeOf(modes: ViewModes['modes'], key: ViewModeKey): ViewMode {
  const stored = modes[key];
  const allowed = VIEW_MODES[key];
  return stored && allowed.includes(stored) ? stored : allowed[0]!;
}

const isPlainObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

/** View modes per view kind, kept across restarts under "view-mode-storage". */
export const useViewModeStore = create<ViewModeState>()(
  persist(
    (set) => ({
      modes: {},
      setViewMode: (key, mode) => set((state) => ({ modes: { ...state.modes, [key]: mode } })),
    }),
    persistedIn<ViewModeState, ViewModes>(
      'view-mode-storage',
      (state) => ({ modes: state.modes }),
      // A hand-edited value without an object under `modes` must not break every page.
      (stored) => (isPlainObject(stored.modes) ? stored : { ...stored, modes: {} }),
    ),
  ),
);

export function useViewMode(key: ViewModeKey): ViewMode {
  return useViewModeStore((state) => viewModeOf(state.modes, key));
}
