import { currentPlatform } from './platform-info';
import { executeCommand, getAllCommands } from './registry';
import { matchesShortcut, shortcutOn } from './shortcuts';
import { isTyping } from './text-focus';
import type { CommandContext } from './types';

/**
 * The command whose shortcut a key press fires, or null. While any text field has focus,
 * the palette's and quick search's own fields included, a key is the field's: typing,
 * copying and deleting words keep their usual meaning. Only the commands that open or close
 * the palette and quick search themselves fire from a field.
 */
export function commandForKey(event: KeyboardEvent, context: CommandContext): string | null {
  if (event.defaultPrevented) return null;
  const typing = isTyping();
  const platform = currentPlatform();
  const command = getAllCommands(context).find((candidate) => {
    if (typing && !candidate.firesInTextFields) return false;
    const shortcut = shortcutOn(candidate, platform);
    return shortcut !== undefined && matchesShortcut(event, shortcut, platform);
  });
  return command?.id ?? null;
}

/**
 * Listens to key presses on the whole document and runs the matching command, and cancels
 * the web engine's own meaning of Escape (leaving fullscreen, stopping a load). Escape is
 * cancelled once the press has gone through the page, not at its start: dialogs and popovers
 * close on an Escape nobody has cancelled yet. Returns the function that removes both.
 */
export function installKeyboardHandler(
  getContext: () => CommandContext,
  target: Document = document,
): () => void {
  const onEscape = (event: KeyboardEvent) => {
    if (event.key === 'Escape') event.preventDefault();
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Escape') return;
    const context = getContext();
    const id = commandForKey(event, context);
    if (!id) return;
    event.preventDefault();
    void executeCommand(id, context);
  };
  const view = target.defaultView ?? window;
  view.addEventListener('keydown', onEscape);
  // Bubble phase: a component that handled the key has cancelled it by now.
  target.addEventListener('keydown', onKeyDown);
  return () => {
    view.removeEventListener('keydown', onEscape);
    target.removeEventListener('keydown', onKeyDown);
  };
}
