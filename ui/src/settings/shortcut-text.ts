/**
 * The shortcut recorder's texts: the accelerator a key press makes, and how an
 * accelerator is shown. Every key the recorder stores is one the shell can register.
 */

const NAMED_CODES = new Set([
  'Period',
  'Comma',
  'Slash',
  'Backslash',
  'Semicolon',
  'Quote',
  'Backquote',
  'BracketLeft',
  'BracketRight',
  'Minus',
  'Equal',
  'Space',
  'Enter',
  'Tab',
  'Backspace',
  'Delete',
  'Insert',
  'Home',
  'End',
  'PageUp',
  'PageDown',
  'ArrowUp',
  'ArrowDown',
  'ArrowLeft',
  'ArrowRight',
  'Pause',
  'PrintScreen',
  'ScrollLock',
  'ContextMenu',
  'IntlBackslash',
  'IntlRo',
  'IntlYen',
  'Convert',
  'NonConvert',
  'KanaMode',
  'Lang1',
  'Lang2',
]);

const NUMPAD_KEYS = new Set([
  ...'0123456789',
  'Add',
  'Subtract',
  'Multiply',
  'Divide',
  'Decimal',
  'Enter',
  'Equal',
  'Comma',
]);

/**
 * The key part of an accelerator for a physical key code, or null for a key that cannot
 * end a shortcut (a modifier, a lock key, a media key).
 */
export function shortcutKey(code: string): string | null {
  if (/^Key[A-Z]$/.test(code)) return code.slice(3);
  if (/^Digit[0-9]$/.test(code)) return code.slice(5);
  if (code.startsWith('Numpad')) {
    const rest = code.slice(6);
    return NUMPAD_KEYS.has(rest) ? `Num${rest}` : null;
  }
  if (/^F([1-9]|1[0-9]|2[0-4])$/.test(code)) return code;
  return NAMED_CODES.has(code) ? code : null;
}

interface KeyPress {
  code: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
}

/** The combination a key press makes while recording, or null when it makes none. */
export function recordedShortcut(event: KeyPress): string | null {
  const key = shortcutKey(event.code);
  const primary = event.ctrlKey || event.metaKey;
  if (key === null || !(primary || event.shiftKey || event.altKey)) return null;
  return [primary && 'CmdOrCtrl', event.shiftKey && 'Shift', event.altKey && 'Alt', key]
    .filter(Boolean)
    .join('+');
}

// Replaced in this order, ignoring case: longer names go before the names inside them.
const DISPLAY: readonly [RegExp, string, string][] = [
  [/CommandOrControl|CmdOrCtrl/gi, 'Ctrl', '⌘'],
  [/Command/gi, '⌘', '⌘'],
  [/Control|Ctrl/gi, 'Ctrl', '⌃'],
  [/Shift/gi, 'Shift', '⇧'],
  [/Alt/gi, 'Alt', '⌥'],
  [/Super/gi, 'Win', '⌘'],
  [/Period/gi, '.', '.'],
  [/Comma/gi, ',', ','],
  [/Backslash/gi, '\\', '\\'],
  [/Slash/gi, '/', '/'],
  [/BracketLeft/gi, '[', '['],
  [/BracketRight/gi, ']', ']'],
  [/Semicolon/gi, ';', ';'],
  [/Backquote/gi, '`', '`'],
  [/Quote/gi, "'", "'"],
  [/Minus/gi, '-', '-'],
  [/Equal/gi, '=', '='],
  [/Enter/gi, '↵', '↵'],
  [/Escape/gi, 'Esc', 'Esc'],
  [/Backspace/gi, '⌫', '⌫'],
  [/Delete/gi, '⌦', '⌦'],
  [/ArrowUp/gi, '↑', '↑'],
  [/ArrowDown/gi, '↓', '↓'],
  [/ArrowLeft/gi, '←', '←'],
  [/ArrowRight/gi, '→', '→'],
  [/Tab/gi, '⇥', '⇥'],
];

/** An accelerator as the recorder shows it; macOS uses the symbols without "+". */
export function displayShortcut(text: string, mac: boolean): string {
  let shown = text;
  // Callbacks keep replacement texts literal ("$" and "\" have no special meaning).
  for (const [pattern, other, apple] of DISPLAY)
    shown = shown.replace(pattern, () => (mac ? apple : other));
  return mac ? shown.replaceAll('+', '') : shown;
}
