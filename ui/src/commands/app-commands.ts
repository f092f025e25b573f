import { currentWindow } from '../platform';
import { useTaskCreationStore } from '../state/task-creation-store';
import { useUiStore } from '../state/ui-store';
import { CREATE_TASK_SHORTCUT } from './shortcut-text';
import type { Command } from './types';

export const HELP_URL = 'https://pellix.app/help';

/** Application, view, help and settings commands. */
export const appCommands: Command[] = [
  {
    id: 'toggle-command-palette',
    labelKey: 'commands.toggleCommandPalette.label',
    descriptionKey: 'commands.toggleCommandPalette.description',
    icon: 'command',
    group: 'app',
    shortcut: 'CmdOrCtrl+K',
    firesInTextFields: true,
    keywords: ['command', 'palette', 'search', 'quick', 'actions'],
    surfaces: { commandPalette: false, appMenu: 'View' },
    execute: () => useUiStore.getState().toggleCommandPalette(),
  },
  {
    id: 'quick-search',
    labelKey: 'commands.quickSearch.label',
    descriptionKey: 'commands.quickSearch.description',
    icon: 'search',
    group: 'app',
    shortcut: 'CmdOrCtrl+P',
    firesInTextFields: true,
    keywords: ['search', 'find', 'task', 'quick', 'go', 'open'],
    surfaces: { commandPalette: false, appMenu: 'View' },
    execute: () => useUiStore.getState().setQuickSearchOpen(true),
  },
  {
    id: 'create-task',
    labelKey: 'commands.createTask.label',
    descriptionKey: 'commands.createTask.description',
    icon: 'plus',
    group: 'tasks',
    shortcut: CREATE_TASK_SHORTCUT,
    keywords: ['task', 'new', 'create', 'add'],
    surfaces: { appMenu: 'File' },
    execute: () => useTaskCreationStore.getState().triggerCreate(),
  },
  {
    id: 'toggle-left-sidebar',
    labelKey: 'commands.toggleLeftSidebar.label',
    descriptionKey: 'commands.toggleLeftSidebar.description',
    icon: 'panel-left',
    group: 'view',
    shortcut: 'CmdOrCtrl+1',
    keywords: ['sidebar', 'left', 'panel', 'toggle', 'show', 'hide'],
    surfaces: { appMenu: 'View' },
    execute: () => useUiStore.getState().toggleLeftSidebar(),
  },
  {
    id: 'toggle-right-sidebar',
    labelKey: 'commands.toggleRightSidebar.label',
    descriptionKey: 'commands.toggleRightSidebar.description',
    icon: 'panel-right',
    group: 'view',
    shortcut: 'CmdOrCtrl+2',
    keywords: ['sidebar', 'right', 'panel', 'toggle', 'show', 'hide'],
    surfaces: { appMenu: 'View' },
    execute: () => useUiStore.getState().toggleRightSidebar(),
  },
  {
    id: 'collapse-all-areas',
    labelKey: 'commands.collapseAllAreas.label',
    descriptionKey: 'commands.collapseAllAreas.description',
    icon: 'chevrons-down-up',
    group: 'view',
    keywords: ['collapse', 'areas', 'sidebar', 'fold'],
    surfaces: { appMenu: 'View' },
    execute: (context) => context.collapseAllAreas(),
  },
  {
    id: 'expand-all-areas',
    labelKey: 'commands.expandAllAreas.label',
    descriptionKey: 'commands.expandAllAreas.description',
    icon: 'chevrons-up-down',
    group: 'view',
    keywords: ['expand', 'areas', 'sidebar', 'unfold'],
    surfaces: { appMenu: 'View' },
    execute: (context) => context.expandAllAreas(),
  },
  {
    id: 'toggle-fullscreen',
    labelKey: 'commands.toggleFullscreen.label',
    descriptionKey: 'commands.toggleFullscreen.description',
    icon: 'maximize',
    group: 'view',
    shortcut: 'Ctrl+CmdOrCtrl+F',
    keywords: ['fullscreen', 'full', 'screen', 'maximize', 'window'],
    surfaces: { appMenu: 'View' },
    execute: async () => {
      const fullscreen = await currentWindow.isFullscreen();
      await currentWindow.setFullscreen(!fullscreen);
    },
  },
  {
    id: 'open-help',
    labelKey: 'commands.openHelp.label',
    descriptionKey: 'commands.openHelp.description',
    icon: 'help',
    group: 'help',
    keywords: ['help', 'documentation', 'docs', 'guide', 'manual'],
    surfaces: { appMenu: 'Help' },
    execute: (context) => context.openExternalUrl(HELP_URL),
  },
];
