import { matchesChord, parseChord, type Chord } from './chords';

/** What a key press in the quick entry window asks for. */
export type EntryKeyAction =
  'escape' | 'today' | 'scheduled' | 'due' | 'defer' | 'status' | 'toggle-notes' | 'save';

// Tested in this order; the first match wins. Off macOS the defer chord equals the due
// chord, so the due picker takes it there and the defer chip stays reachable by Tab.
const CHORDS: readonly { action: EntryKeyAction; chord: Chord }[] = [
  { action: 'today', chord: parseChord('CmdOrCtrl+T') },
  { action: 'scheduled', chord: parseChord('CmdOrCtrl+D') },
  { action: 'due', chord: parseChord('Shift+CmdOrCtrl+D') },
  { action: 'defer', chord: parseChord('Ctrl+Shift+CmdOrCtrl+D') },
  { action: 'status', chord: parseChord('CmdOrCtrl+S') },
];

interface KeyEventLike {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
}

/**
 * The action of a key press, or null for keys that go to the focused field. Enter saves
 * with Meta (Command, the Windows key) and, off macOS, with Control too: window managers
 * on Linux often keep Super+Enter for themselves.
 */
export function entryKeyAction(event: KeyEventLike, mac: boolean): EntryKeyAction | null {
  if (event.key === 'Escape') return 'escape';
  for (const { action, chord } of CHORDS) if (matchesChord(chord, event, mac)) return action;
  if (event.key === 'Enter' && !event.altKey) {
    const meta = event.metaKey || (!mac && event.ctrlKey);
    if (meta && event.shiftKey) return 'toggle-notes';
    if (meta) return 'save';
  }
  return null;
}
