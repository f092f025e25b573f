import { windowActions } from './window-actions';
import type { Command } from './types';

const windowCommand = (
  id: string,
  key: string,
  action: () => Promise<void>,
  shortcut?: string,
): Command => ({
  id,
  labelKey: `commands.${key}.label`,
  descriptionKey: `commands.${key}.description`,
  ...(shortcut ? { shortcut } : {}),
  // Each window action shows its own failure toast.
  execute: action,
});

/** Operations on the window that runs the page. */
export const windowCommands: Command[] = [
  windowCommand('window-close', 'windowClose', windowActions.close, 'CmdOrCtrl+W'),
  windowCommand('window-minimize', 'windowMinimize', windowActions.minimize, 'CmdOrCtrl+M'),
  windowCommand('window-toggle-maximize', 'windowToggleMaximize', windowActions.toggleMaximize),
  windowCommand('window-fullscreen', 'windowFullscreen', windowActions.enterFullscreen, 'F11'),
  windowCommand('window-exit-fullscreen', 'windowExitFullscreen', windowActions.exitFullscreen),
];
