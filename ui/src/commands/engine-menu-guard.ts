import { isTextElement } from './text-focus';

/**
 * Keeps the web engine's own context menu (Back, Reload, View page source) out of a page:
 * a right click anywhere but in a text field has its default cancelled before any component
 * sees it. Text fields keep the engine's editing menu (Cut, Copy, Paste). The program's own
 * menus for tasks, projects and areas are opened by their listeners as before. Returns the
 * function that removes the guard.
 */
export function installEngineMenuGuard(target: Document = document): () => void {
  const onContextMenu = (event: MouseEvent) => {
    if (!isTextElement(event.target as Element | null)) event.preventDefault();
  };
  // Capture phase: a menu or popup that stops the event on its way up is guarded too.
  target.addEventListener('contextmenu', onContextMenu, { capture: true });
  return () => target.removeEventListener('contextmenu', onContextMenu, { capture: true });
}
