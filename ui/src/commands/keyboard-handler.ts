import { currentPlatform } from './platform-info';
import { executeCommand, getAllCommands } from './registry';
import { matchesShortcut } from './shortcuts';
import { hasTextFocus } from './text-focus';
import type { CommandContext } from './types';

/**
 * The command whose shortcut a key press fires, or null. While a text field has focus no
 * shortcut fires, so typing, copying and deleting words keep their usual meaning.
 */
export function commandForKey(event: KeyboardEvent, context: CommandContext): string | null {
  if (event.defaultPrevented || hasTextFocus()) return null;
  const platform = currentPlatform();
  const command = getAllCommands(context).find(
    (candidate) => candidate.shortcut && matchesShortcut(event, candidate.shortcut, platform),
  );
  return command?.id ?? null;
}

/**
 * Listens to key presses on the whole document and runs the matching command. Escape's
 * default action (leaving fullscreen, stopping a load) is cancelled at the start of
 * dispatch; components still see the key. Returns the function that removes both.
 */
export function installKeyboardHandler(
  getContext: () => CommandContext,
  target: Document = document,
): () => void {
  const onEscape = (event: KeyboardEvent) => {
    if (event.key === 'Escape') event.preventDefault();
  };
  const onKeyDown = (event: KeyboardEvent) => {
    // Escape is cancelled for every press, so it tells nothing about being handled.
    if (event.key === 'Escape') return;
    const context = getContext();
    const id = commandForKey(event, context);
    if (!id) return;
    event.preventDefault();
    void executeCommand(id, context);
  };
  const view = target.defaultView ?? window;
  view.addEventListener('keydown', onEscape, { capture: true });
  // Bubble phase: a component that handled the key has cancelled it by now.
  target.addEventListener('keydown', onKeyDown);
  return () => {
    view.removeEventListener('keydown', onEscape, { capture: true });
    target.removeEventListener('keydown', onKeyDown);
  };
}
