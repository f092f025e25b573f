import { FIXED_VIEWS, type FixedViewId } from '../rules/fixed-views';
import type { Command } from './types';

const viewCommand = (view: (typeof FIXED_VIEWS)[number]): Command => ({
  id: view.command.id,
  labelKey: `commands.${view.command.key}.label`,
  descriptionKey: `commands.${view.command.key}.description`,
  icon: view.id,
  group: 'navigation',
  shortcut: view.shortcut,
  keywords: [...view.command.keywords, 'view', 'go', 'navigate'],
  surfaces: { appMenu: 'View' },
  execute: (context) => context.navigateToView(view.id satisfies FixedViewId),
});

/** The fixed views, history, and the preferences dialog. */
export const navigationCommands: Command[] = [
  ...FIXED_VIEWS.map(viewCommand),
  {
    id: 'navigate-no-area',
    labelKey: 'commands.navigateNoArea.label',
    descriptionKey: 'commands.navigateNoArea.description',
    icon: 'no-area',
    group: 'navigation',
    keywords: ['no area', 'orphan', 'unassigned', 'view', 'go', 'navigate'],
    surfaces: { appMenu: 'View' },
    execute: (context) => context.navigateToNoArea(),
  },
  {
    id: 'go-back',
    labelKey: 'commands.goBack.label',
    descriptionKey: 'commands.goBack.description',
    icon: 'back',
    group: 'navigation',
    shortcut: 'CmdOrCtrl+[',
    keywords: ['back', 'previous', 'history', 'navigate'],
    surfaces: { appMenu: 'View' },
    isAvailable: (context) => context.canGoBack(),
    execute: (context) => context.goBack(),
  },
  {
    id: 'go-forward',
    labelKey: 'commands.goForward.label',
    descriptionKey: 'commands.goForward.description',
    icon: 'forward',
    group: 'navigation',
    shortcut: 'CmdOrCtrl+]',
    keywords: ['forward', 'next', 'history', 'navigate'],
    surfaces: { appMenu: 'View' },
    isAvailable: (context) => context.canGoForward(),
    execute: (context) => context.goForward(),
  },
  {
    id: 'focus-task-row',
    labelKey: 'commands.focusTaskRow.label',
    descriptionKey: 'commands.focusTaskRow.description',
    group: 'navigation',
    keywords: ['list', 'row', 'focus', 'task', 'leave', 'panel'],
    isAvailable: (context) => context.selectedTaskId !== null,
    execute: (context) => {
      if (context.selectedTaskId !== null) context.focusTaskRow(context.selectedTaskId);
    },
  },
  {
    id: 'open-preferences',
    labelKey: 'commands.openPreferences.label',
    descriptionKey: 'commands.openPreferences.description',
    icon: 'settings',
    group: 'settings',
    shortcut: 'CmdOrCtrl+,',
    keywords: ['preferences', 'settings', 'config', 'options'],
    surfaces: { appMenu: 'Pellix' },
    execute: (context) => context.openPreferences(),
  },
];
