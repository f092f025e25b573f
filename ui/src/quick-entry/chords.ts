/**
 * Chord texts such as "Shift+CmdOrCtrl+D" and their matching against key events.
 * "CmdOrCtrl" is the platform modifier: Command on macOS, Control elsewhere.
 */
export interface Chord {
  primary: boolean;
  ctrl: boolean;
  shift: boolean;
  alt: boolean;
  key: string;
}

interface KeyEventLike {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
}

// Different spellings of one key, reduced to the name the browser reports.
const KEY_ALIASES: Record<string, string> = {
  esc: 'escape',
  return: 'enter',
  up: 'arrowup',
  down: 'arrowdown',
  left: 'arrowleft',
  right: 'arrowright',
  del: 'delete',
  space: ' ',
  spacebar: ' ',
};

export function normaliseKey(key: string): string {
  const lower = key.toLowerCase();
  return KEY_ALIASES[lower] ?? lower;
}

export function parseChord(text: string): Chord {
  const chord: Chord = { primary: false, ctrl: false, shift: false, alt: false, key: '' };
  for (const part of text.split('+')) {
    const name = part.trim().toLowerCase();
    if (name === 'cmdorctrl' || name === 'cmd' || name === 'command') chord.primary = true;
    else if (name === 'ctrl' || name === 'control') chord.ctrl = true;
    else if (name === 'shift') chord.shift = true;
    else if (name === 'alt' || name === 'option') chord.alt = true;
    else chord.key = normaliseKey(part.trim());
  }
  return chord;
}

/**
 * Whether a key event is the chord. Off macOS the platform modifier is Control itself, so
 * Control is compared on its own only for chords without the platform modifier.
 */
export function matchesChord(chord: Chord, event: KeyEventLike, mac: boolean): boolean {
  const platformHeld = mac ? event.metaKey : event.ctrlKey;
  if (platformHeld !== chord.primary) return false;
  if (mac ? event.ctrlKey !== chord.ctrl : !chord.primary && event.ctrlKey !== chord.ctrl)
    return false;
  if (event.shiftKey !== chord.shift || event.altKey !== chord.alt) return false;
  return normaliseKey(event.key) === chord.key;
}
