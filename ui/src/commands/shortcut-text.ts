import { currentPlatform } from './platform-info';
import { formatShortcut } from './shortcuts';

/** The New Task command's keys, shared by the command and the texts that name them. */
export const CREATE_TASK_SHORTCUT = 'CmdOrCtrl+N';

/** A shortcut as this platform writes it: "⌘N" on macOS, "Ctrl+N" elsewhere. */
export function shortcutText(shortcut: string): string {
  return formatShortcut(shortcut, currentPlatform());
}
