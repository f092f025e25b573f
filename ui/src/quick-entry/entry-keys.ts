import { DEFER_DATE_SHORTCUT } from '../commands/shortcuts';
import { matchesChord, parseChord, type Chord } from './chords';

/** What a key press in the quick entry window asks for. */
export type EntryKeyAction =
  'escape' | 'today' | 'scheduled' | 'due' | 'defer' | 'status' | 'toggle-notes' | 'save';

type ChordTable = readonly { action: EntryKeyAction; chord: Chord }[];

// The defer picker has the main window's chord, which differs between macOS and elsewhere.
const chordTable = (defer: string): ChordTable => [
  { action: 'today', chord: parseChord('CmdOrCtrl+T') },
  { action: 'scheduled', chord: parseChord('CmdOrCtrl+D') },
  { action: 'due', chord: parseChord('Shift+CmdOrCtrl+D') },
  { action: 'defer', chord: parseChord(defer) },
  { action: 'status', chord: parseChord('CmdOrCtrl+S') },
];
const MAC_CHORDS = chordTable(DEFER_DATE_SHORTCUT.macos);
const OTHER_CHORDS = chordTable(DEFER_DATE_SHORTCUT.other);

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
  for (const { action, chord } of mac ? MAC_CHORDS : OTHER_CHORDS)
    if (matchesChord(chord, event, mac)) return action;
  if (event.key === 'Enter' && !event.altKey) {
    const meta = event.metaKey || (!mac && event.ctrlKey);
    if (meta && event.shiftKey) return 'toggle-notes';
    if (meta) return 'save';
  }
  return null;
}
