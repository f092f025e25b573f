import { create } from 'zustand';

interface UiState {
  leftSidebarVisible: boolean;
  rightSidebarVisible: boolean;
  commandPaletteOpen: boolean;
  quickSearchOpen: boolean;
  preferencesOpen: boolean;
  collapsedAreaIds: ReadonlySet<string>;
  toggleLeftSidebar: () => void;
  setLeftSidebarVisible: (visible: boolean) => void;
  toggleRightSidebar: () => void;
  setRightSidebarVisible: (visible: boolean) => void;
  toggleCommandPalette: () => void;
  setCommandPaletteOpen: (open: boolean) => void;
  setQuickSearchOpen: (open: boolean) => void;
  togglePreferences: () => void;
  setPreferencesOpen: (open: boolean) => void;
  toggleAreaCollapsed: (id: string) => void;
  setAreaCollapsed: (id: string, collapsed: boolean) => void;
  collapseAllAreas: (ids: readonly string[]) => void;
  expandAllAreas: () => void;
}

export const useUiStore = create<UiState>()((set) => ({
  leftSidebarVisible: true,
  rightSidebarVisible: true,
  commandPaletteOpen: false,
  quickSearchOpen: false,
  preferencesOpen: false,
  collapsedAreaIds: new Set(),
  toggleLeftSidebar: () => set((state) => ({ leftSidebarVisible: !state.leftSidebarVisible })),
  setLeftSidebarVisible: (visible) => set({ leftSidebarVisible: visible }),
  toggleRightSidebar: () => set((state) => ({ rightSidebarVisible: !state.rightSidebarVisible })),
  setRightSidebarVisible: (visible) => set({ rightSidebarVisible: visible }),
  toggleCommandPalette: () => set((state) => ({ commandPaletteOpen: !state.commandPaletteOpen })),
  setCommandPaletteOpen: (open) => set({ commandPaletteOpen: open }),
  setQuickSearchOpen: (open) => set({ quickSearchOpen: open }),
  togglePreferences: () => set((state) => ({ preferencesOpen: !state.preferencesOpen })),
  setPreferencesOpen: (open) => set({ preferencesOpen: open }),
  toggleAreaCollapsed: (id) =>
    set((state) => {
      const next = new Set(state.collapsedAreaIds);
      if (!next.delete(id)) next.add(id);
      return { collapsedAreaIds: next };
    }),
  setAreaCollapsed: (id, collapsed) =>
    set((state) => {
      const next = new Set(state.collapsedAreaIds);
      if (collapsed) next.add(id);
      else next.delete(id);
      return { collapsedAreaIds: next };
    }),
  collapseAllAreas: (ids) => set({ collapsedAreaIds: new Set(ids) }),
  expandAllAreas: () => set({ collapsedAreaIds: new Set() }),
}));
