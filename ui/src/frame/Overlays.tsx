/**
 * The layer above the panels: the command palette and quick search come here with the
 * commands work. The preferences dialog is the app's (settings/).
 */
export function Overlays() {
  return null;
}
