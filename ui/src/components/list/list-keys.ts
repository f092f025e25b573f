/**
 * What a key press means to a list that is not editing. Kept apart from the component so the
 * key table reads in one place and is tested as a table.
 */

export interface KeyPress {
  key: string;
  /** Ctrl, or Cmd on macOS. */
  primary: boolean;
  shift: boolean;
  alt: boolean;
}

export interface ListKeyState {
  count: number;
  selectedIndex: number | null;
  /** The kind of the selected item, when one is selected. */
  selectedType: 'task' | 'heading' | null;
}

export type ListKeyCommand =
  | { type: 'select'; index: number }
  | { type: 'reorder'; step: -1 | 1 }
  | { type: 'move-to-list'; direction: -1 | 1 }
  | { type: 'edit' }
  | { type: 'clear' }
  | { type: 'toggle' }
  | { type: 'create' }
  | { type: 'delete-heading' };

export function listKeyCommand(press: KeyPress, state: ListKeyState): ListKeyCommand | null {
  const { key, primary, shift, alt } = press;
  const { count, selectedIndex, selectedType } = state;
  if (alt) return null;
  if (key === 'ArrowDown' || key === 'ArrowUp') {
    const step = key === 'ArrowDown' ? 1 : -1;
    if (primary && shift) {
      return selectedType === 'task' ? { type: 'move-to-list', direction: step } : null;
    }
    if (primary) return selectedIndex === null ? null : { type: 'reorder', step };
    if (shift || count === 0) return null;
    if (selectedIndex === null) return { type: 'select', index: step === 1 ? 0 : count - 1 };
    const index = Math.max(0, Math.min(count - 1, selectedIndex + step));
    return { type: 'select', index };
  }
  if (key === 'Home' && !primary && count > 0) return { type: 'select', index: 0 };
  if (key === 'End' && !primary && count > 0) return { type: 'select', index: count - 1 };
  if (primary && !shift && (key === 'n' || key === 'N')) return { type: 'create' };
  if (primary || shift) return null;
  switch (key) {
    case 'Enter':
      return selectedIndex === null ? null : { type: 'edit' };
    case 'Escape':
      return selectedIndex === null ? null : { type: 'clear' };
    case ' ':
      return selectedType === 'task' ? { type: 'toggle' } : null;
    case 'Backspace':
    case 'Delete':
      return selectedType === 'heading' ? { type: 'delete-heading' } : null;
    default:
      return null;
  }
}
