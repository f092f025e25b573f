import { redoWords, undoWords } from '../state/undo-actions';
import { translate } from '../text/i18n';
import { currentPlatform } from './platform-info';
import { dynamicLabel } from './registry';
import type { Command, CommandContext } from './types';

// Undo and Redo of app steps. Their keys are the text fields' own while one has the focus
// (the keyboard handler leaves typed keys to the field), so a field keeps its own undo.

// While a step is being undone or redone the other direction's step is not in the history
// yet: the keys stay live then, and the step is chosen when the one before has finished.
const canUndo = (context: CommandContext) => context.undoLabel() !== null || context.historyBusy();
const canRedo = (context: CommandContext) => context.redoLabel() !== null || context.historyBusy();

/** The words of a step as the palette and the menu show them; the label follows the history. */
function historyCommand(
  id: string,
  direction: 'undo' | 'redo',
  extra: Partial<Command> & Pick<Command, 'isAvailable' | 'execute'>,
  labelOf: () => string | null,
): Command {
  return {
    id,
    get labelKey() {
      const what = labelOf();
      return what === null
        ? `commands.${direction}.label`
        : dynamicLabel(translate(`commands.${direction}.labelWith`, { what }));
    },
    descriptionKey: `commands.${direction}.description`,
    group: 'app',
    keywords: [direction, 'history', 'back', 'revert'],
    ...extra,
  };
}

export const historyCommands: Command[] = [
  historyCommand(
    'undo',
    'undo',
    { shortcut: 'CmdOrCtrl+Z', isAvailable: canUndo, execute: (context) => context.undo() },
    undoWords,
  ),
  historyCommand(
    'redo',
    'redo',
    { shortcut: 'Shift+CmdOrCtrl+Z', isAvailable: canRedo, execute: (context) => context.redo() },
    redoWords,
  ),
  // The second Redo chord off macOS; the palette lists Redo once.
  historyCommand(
    'redo-alternative',
    'redo',
    {
      shortcut: 'CmdOrCtrl+Y',
      surfaces: { commandPalette: false },
      isAvailable: (context) => currentPlatform() !== 'macos' && canRedo(context),
      execute: (context) => context.redo(),
    },
    redoWords,
  ),
];
