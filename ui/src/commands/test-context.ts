import { vi } from 'vitest';
import type { Area, Project, Task } from '../platform';
import type { CommandContext, ContainerTarget, ContextMenuTarget } from './types';

/** A command context over plain lists, with every action recorded. */
export function testContext(
  state: {
    areas?: Area[];
    projects?: Project[];
    tasks?: Task[];
    openTaskId?: string | null;
    permanent?: boolean;
    obsidian?: boolean;
    canGoBack?: boolean;
    shown?: ContainerTarget | null;
    confirmed?: boolean;
    undoLabel?: string;
    redoLabel?: string;
    historyBusy?: boolean;
  } = {},
): CommandContext {
  let target: ContextMenuTarget | null = null;
  let openTaskId = state.openTaskId ?? null;
  return {
    openPreferences: vi.fn(),
    isObsidianEnabled: () => state.obsidian ?? false,
    showToast: vi.fn(),
    navigateToView: vi.fn(),
    navigateToArea: vi.fn(),
    navigateToProject: vi.fn(),
    navigateToNoArea: vi.fn(),
    goBack: vi.fn(),
    goForward: vi.fn(),
    canGoBack: () => state.canGoBack ?? false,
    canGoForward: () => false,
    getAreas: () => state.areas ?? [],
    getProjects: () => state.projects ?? [],
    getTasks: () => state.tasks ?? [],
    getShownContainer: () => state.shown ?? null,
    createContainer: vi.fn(() => Promise.resolve(null)),
    editContainerTitle: vi.fn(),
    deleteContainer: vi.fn(() => Promise.resolve(null)),
    confirm: vi.fn(() => Promise.resolve(state.confirmed ?? true)),
    collapseAllAreas: vi.fn(),
    expandAllAreas: vi.fn(),
    openExternalUrl: vi.fn(() => Promise.resolve()),
    get selectedTaskId() {
      return openTaskId;
    },
    getSelectedTask: () => (state.tasks ?? []).find((task) => task.id === openTaskId) ?? null,
    openTask: vi.fn((id: string) => {
      openTaskId = id;
    }),
    focusField: vi.fn(),
    focusTaskRow: vi.fn(),
    scheduleTaskToday: vi.fn((task: Task) =>
      Promise.resolve({ status: 'ok' as const, data: task }),
    ),
    duplicateTask: vi.fn((task: Task) => Promise.resolve({ status: 'ok' as const, data: task })),
    deleteTask: vi.fn(() => Promise.resolve({ status: 'ok' as const, data: null })),
    undo: vi.fn(() => Promise.resolve()),
    redo: vi.fn(() => Promise.resolve()),
    undoLabel: () => state.undoLabel ?? null,
    redoLabel: () => state.redoLabel ?? null,
    historyBusy: () => state.historyBusy ?? false,
    isPermanentDeleteEnabled: () => state.permanent ?? false,
    getContextMenuTarget: () => target,
    setContextMenuTarget: (next) => {
      target = next;
    },
  };
}
