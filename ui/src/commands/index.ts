import { appCommands } from './app-commands';
import { containerCommands } from './container-commands';
import { fileCommands } from './file-commands';
import { historyCommands } from './history-commands';
import { navigationCommands } from './navigation-commands';
import { registerCommands } from './registry';
import { taskCommands } from './task-commands';
import { windowCommands } from './window-commands';

export {
  executeCommand,
  getAllCommands,
  getCommandLabel,
  registerCommands,
  findCommand,
} from './registry';
export type { Command, CommandContext, CommandResult, ContextMenuTarget } from './types';

/** Registers the main window's commands in the order the keyboard handler tries them. */
export function registerMainWindowCommands(): void {
  registerCommands([
    ...appCommands,
    ...historyCommands,
    ...navigationCommands,
    ...windowCommands,
    ...taskCommands,
    ...fileCommands,
    ...containerCommands,
  ]);
}
export { CREATE_TASK_SHORTCUT, shortcutText } from './shortcut-text';
