import type { Menu, MenuItem } from '../platform';
import { currentPlatform } from './platform-info';
import { dynamicCommands, findCommand, getAllCommands, getCommandLabel } from './registry';
import { shortcutOn } from './shortcuts';
import { isTyping } from './text-focus';
import type { Command, CommandContext, Translate } from './types';

export const APP_NAME = 'Pellix';

/** Menu items that are not commands; the page acts on them itself. */
export const MENU_ACTIONS = {
  about: 'menu:about',
  checkForUpdates: 'menu:check-for-updates',
  zoom: 'menu:zoom',
  bringAllToFront: 'menu:bring-all-to-front',
} as const;

const SEPARATOR: MenuItem = { separator: true };

/** Drops separators at either end and doubled ones, left where commands were left out. */
function tidy(items: MenuItem[]): MenuItem[] {
  const out: MenuItem[] = [];
  for (const item of items) {
    const isSeparator = 'separator' in item;
    if (isSeparator && (out.length === 0 || 'separator' in out[out.length - 1]!)) continue;
    out.push(item);
  }
  while (out.length > 0 && 'separator' in out[out.length - 1]!) out.pop();
  return out;
}

/**
 * The application menu from the commands available now: an unavailable command is left out
 * altogether, so the task items of File and Edit appear only while a task is open and no text
 * field has focus. It is built again when the text focus comes or goes and when the history
 * changes, for Undo and Redo.
 */
export function buildAppMenu(context: CommandContext, t: Translate): Menu[] {
  const platform = currentPlatform();
  const accelerator = (command: Command) => shortcutOn(command, platform);
  const available = new Map(getAllCommands(context).map((command) => [command.id, command]));
  const item = (id: string, withAccelerator = true): MenuItem[] => {
    const command = available.get(id);
    if (!command) return [];
    return [
      {
        id,
        label: getCommandLabel(command, t),
        ...(withAccelerator && accelerator(command) ? { accelerator: accelerator(command) } : {}),
      },
    ];
  };
  const app = { appName: APP_NAME };
  const dynamic = dynamicCommands(context);
  // A text field with the focus keeps its own undo: the shell's standard items act on it.
  // Otherwise the items take the app's steps back and forth, greyed out when there is none.
  const typing = isTyping();
  const historyItem = (id: 'undo' | 'redo', labelKey: string): MenuItem[] => {
    if (typing) return [{ role: id, label: t(labelKey) }];
    const command = item(id);
    return command.length > 0
      ? command
      : [{ id: `menu:${id}`, label: t(labelKey), enabled: false }];
  };
  const goItems = (group: string, emptyKey: string): MenuItem[] => {
    const list = dynamic.filter((command: Command) => command.group === group);
    return list.length === 0
      ? [{ id: `menu:${emptyKey}`, label: t(emptyKey), enabled: false }]
      : list.map((command) => ({ id: command.id, label: getCommandLabel(command, t) }));
  };
  return [
    {
      label: APP_NAME,
      items: tidy([
        { id: MENU_ACTIONS.about, label: t('menu.about', app) },
        SEPARATOR,
        { id: MENU_ACTIONS.checkForUpdates, label: t('menu.checkForUpdates') },
        SEPARATOR,
        ...item('open-preferences'),
        SEPARATOR,
        { role: 'hide', label: t('menu.hide', app) },
        { role: 'hideOthers', label: t('menu.hideOthers') },
        { role: 'showAll', label: t('menu.showAll') },
        SEPARATOR,
        { role: 'quit', label: t('menu.quit', app) },
      ]),
    },
    {
      label: t('menu.file'),
      items: tidy([
        ...item('create-task'),
        ...item('new-project'),
        ...item('new-area'),
        SEPARATOR,
        ...item('reveal-in-finder', false),
        ...item('open-in-default-app', false),
        ...item('open-in-obsidian', false),
        SEPARATOR,
        { role: 'closeWindow', label: t('menu.closeWindow') },
      ]),
    },
    {
      label: t('menu.edit'),
      items: tidy([
        ...historyItem('undo', 'menu.undo'),
        ...historyItem('redo', 'menu.redo'),
        SEPARATOR,
        { role: 'cut', label: t('menu.cut') },
        { role: 'copy', label: t('menu.copy') },
        ...item('copy-file-path'),
        { role: 'paste', label: t('menu.paste') },
        SEPARATOR,
        ...item('duplicate-task'),
        SEPARATOR,
        ...item('edit-scheduled-date'),
        ...item('set-scheduled-today'),
        ...item('edit-due-date'),
        ...item('edit-defer-date'),
        ...item('edit-status'),
        SEPARATOR,
        { role: 'selectAll', label: t('menu.selectAll') },
      ]),
    },
    {
      label: t('menu.view'),
      items: tidy([
        ...item('toggle-left-sidebar'),
        ...item('toggle-right-sidebar'),
        SEPARATOR,
        ...item('navigate-today'),
        ...item('navigate-this-week'),
        ...item('navigate-inbox'),
        ...item('navigate-calendar'),
        ...item('navigate-no-area'),
        SEPARATOR,
        ...item('collapse-all-areas'),
        ...item('expand-all-areas'),
        SEPARATOR,
        ...item('toggle-fullscreen'),
        ...item('toggle-command-palette'),
      ]),
    },
    {
      label: t('menu.go'),
      items: [
        { label: t('menu.go.areas'), items: goItems('areas', 'menu.go.noAreas') },
        { label: t('menu.go.projects'), items: goItems('projects', 'menu.go.noProjects') },
      ],
    },
    {
      label: t('menu.window'),
      items: [
        { role: 'minimize', label: t('menu.minimize') },
        { id: MENU_ACTIONS.zoom, label: t('menu.zoom') },
        SEPARATOR,
        { id: MENU_ACTIONS.bringAllToFront, label: t('menu.bringAllToFront') },
      ],
    },
    { label: t('menu.helpMenu'), items: item('open-help') },
  ];
}

/**
 * Whether a menu item's failure stays silent: the task items of File and Edit and the Go
 * items; the other command items report theirs by toast.
 */
export function isQuietMenuItem(id: string, context: CommandContext): boolean {
  if (id.startsWith('navigate-area-') || id.startsWith('navigate-project-')) return true;
  const command = findCommand(id, context);
  return (command?.surfaces?.contextMenu?.length ?? 0) > 0;
}
