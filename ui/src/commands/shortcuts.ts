import type { OsPlatform } from '../platform';
import type { Command } from './types';

export interface Accelerator {
  primary: boolean;
  control: boolean;
  shift: boolean;
  alt: boolean;
  key: string;
}

/** The modifier and key state of a key press, as DOM keyboard events carry it. */
export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
}

export function parseAccelerator(text: string): Accelerator {
  const accelerator: Accelerator = {
    primary: false,
    control: false,
    shift: false,
    alt: false,
    key: '',
  };
  for (const part of text.split('+')) {
    switch (part.toLowerCase()) {
      case 'cmdorctrl':
      case 'commandorcontrol':
      case 'cmd':
      case 'command':
        accelerator.primary = true;
        break;
      case 'ctrl':
      case 'control':
        accelerator.control = true;
        break;
      case 'shift':
        accelerator.shift = true;
        break;
      case 'alt':
      case 'option':
        accelerator.alt = true;
        break;
      default:
        accelerator.key = part;
    }
  }
  // "CmdOrCtrl++" splits into an empty last part: the key is the plus sign.
  if (accelerator.key === '' && text.endsWith('++')) accelerator.key = '+';
  return accelerator;
}

const KEY_ALIASES: Record<string, string> = {
  esc: 'escape',
  escape: 'escape',
  enter: 'enter',
  return: 'enter',
  arrowup: 'up',
  arrowdown: 'down',
  arrowleft: 'left',
  arrowright: 'right',
  spacebar: 'space',
};

export function normaliseKey(key: string): string {
  if (key.length === 1) return key === ' ' ? 'space' : key.toLowerCase();
  const lower = key.toLowerCase();
  return KEY_ALIASES[lower] ?? lower;
}

export function matchesAccelerator(
  press: KeyPress,
  accelerator: Accelerator,
  platform: OsPlatform,
): boolean {
  if (platform === 'macos') {
    if (accelerator.primary !== press.metaKey || accelerator.control !== press.ctrlKey) {
      return false;
    }
  } else {
    // Ctrl is both the primary and the control modifier here, so "Ctrl+CmdOrCtrl+F" is Ctrl+F.
    if ((accelerator.primary || accelerator.control) !== press.ctrlKey || press.metaKey) {
      return false;
    }
  }
  if (accelerator.shift !== press.shiftKey || accelerator.alt !== press.altKey) return false;
  return accelerator.key !== '' && normaliseKey(accelerator.key) === normaliseKey(press.key);
}

export function matchesShortcut(press: KeyPress, shortcut: string, platform: OsPlatform): boolean {
  return matchesAccelerator(press, parseAccelerator(shortcut), platform);
}

/**
 * The defer date picker's chord, in the main window and the quick entry window alike. On
 * macOS it adds Control to the due date's Shift+Command+D; elsewhere Control is the primary
 * modifier itself, so that chord would be the due date's, and Alt takes its place.
 */
export const DEFER_DATE_SHORTCUT = {
  macos: 'Ctrl+Shift+CmdOrCtrl+D',
  other: 'Alt+Shift+CmdOrCtrl+D',
} as const;

/** The accelerator text of a command's shortcut on a platform, or undefined without one. */
export function shortcutOn(
  command: Pick<Command, 'shortcut'>,
  platform: OsPlatform,
): string | undefined {
  const { shortcut } = command;
  if (shortcut === undefined || typeof shortcut === 'string') return shortcut;
  return platform === 'macos' ? shortcut.macos : shortcut.other;
}

const PC_KEY_NAMES: Record<string, string> = {
  escape: 'Esc',
  enter: 'Enter',
  tab: 'Tab',
  backspace: 'Backspace',
  delete: 'Del',
  up: 'Up',
  down: 'Down',
  left: 'Left',
  right: 'Right',
  space: 'Space',
};

const MAC_KEY_SYMBOLS: Record<string, string> = {
  escape: '⎋',
  enter: '↩',
  tab: '⇥',
  backspace: '⌫',
  delete: '⌦',
  up: '↑',
  down: '↓',
  left: '←',
  right: '→',
  space: '␣',
};

function displayKey(key: string, names: Record<string, string>): string {
  const normal = normaliseKey(key);
  const named = names[normal];
  if (named) return named;
  return key.length === 1 ? key.toUpperCase() : key;
}

/** The shortcut as the palette and menus show it on the given platform. */
export function formatShortcut(shortcut: string, platform: OsPlatform): string {
  const accelerator = parseAccelerator(shortcut);
  if (platform === 'macos') {
    return [
      accelerator.control ? '⌃' : '',
      accelerator.alt ? '⌥' : '',
      accelerator.shift ? '⇧' : '',
      accelerator.primary ? '⌘' : '',
      displayKey(accelerator.key, MAC_KEY_SYMBOLS),
    ].join('');
  }
  const parts: string[] = [];
  if (accelerator.primary || accelerator.control) parts.push('Ctrl');
  if (accelerator.alt) parts.push('Alt');
  if (accelerator.shift) parts.push('Shift');
  parts.push(displayKey(accelerator.key, PC_KEY_NAMES));
  return parts.join('+');
}
