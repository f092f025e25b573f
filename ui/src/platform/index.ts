// The only door to the Qt shell. Everything else in the UI imports from here.
import { emit as emitRaw, listen as listenRaw } from './bridge';
import type { PageEventName, PageEvents } from './events';

export { invoke, connectBridge } from './bridge';
export { CommandFailure, BridgeUnavailableError } from './command-failure';
export { CORE_COMMANDS, coreCommands } from './core-commands';
export type {
  CommandArgs,
  CommandErrorValue,
  CommandResultValue,
  CoreCommandName,
  CoreCommands,
  IsDirectCommand,
} from './core-commands';
export { currentWindow, windowState } from './window';
export type { WindowLabel } from './window';
export {
  appInfo,
  clipboard,
  deepLink,
  desktopShortcuts,
  dialog,
  notification,
  opener,
  os,
  processControl,
  remoteImageAddress,
  shellLog,
} from './os-services';
export type { DesktopShortcutBinding, LogLevel, OsPlatform } from './os-services';
export { menus } from './menu';
export { updater } from './updater';
export type { UpdateInfo } from './updater';
export type { Menu, MenuItem } from './menu';
export type { PageEventName, PageEvents } from './events';
export * from './records';

/** Registers a typed handler for a page event; returns the function that removes it. */
export function listen<E extends PageEventName>(
  event: E,
  handler: (payload: PageEvents[E]) => void,
): () => void {
  return listenRaw(event, (payload) => handler(payload as PageEvents[E]));
}

/** Relays an event to one window by label, or to all windows when no label is given. */
export function emit<E extends PageEventName>(
  event: E,
  payload: PageEvents[E],
  target?: string,
): Promise<void> {
  return emitRaw(event, payload, target);
}
