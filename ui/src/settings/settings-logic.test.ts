import { describe, expect, it } from 'vitest';
import { DEFAULT_PREFERENCES } from '../data/preferences';
import { displayShortcut, recordedShortcut, shortcutKey } from './shortcut-text';
import { ignoreList, ignoreListsDiffer, vaultConfigChanges } from './vault-config';

const press = (
  code: string,
  mods: Partial<Record<'ctrl' | 'meta' | 'shift' | 'alt', boolean>>,
) => ({
  code,
  ctrlKey: mods.ctrl ?? false,
  metaKey: mods.meta ?? false,
  shiftKey: mods.shift ?? false,
  altKey: mods.alt ?? false,
});

describe('recording a shortcut', () => {
  it.each([
    [press('Period', { ctrl: true, shift: true }), 'CmdOrCtrl+Shift+Period'],
    [press('Space', { ctrl: true, alt: true }), 'CmdOrCtrl+Alt+Space'],
    [press('KeyK', { meta: true }), 'CmdOrCtrl+K'],
    [press('Digit3', { alt: true, shift: true }), 'Shift+Alt+3'],
    [press('Numpad7', { ctrl: true }), 'CmdOrCtrl+Num7'],
    [press('NumpadAdd', { ctrl: true }), 'CmdOrCtrl+NumAdd'],
    [press('F5', { shift: true }), 'Shift+F5'],
    [press('IntlRo', { ctrl: true }), 'CmdOrCtrl+IntlRo'],
    [press('PrintScreen', { alt: true }), 'Alt+PrintScreen'],
    // No modifier, a modifier alone, or a key no shortcut can end with: nothing yet.
    [press('KeyK', {}), null],
    [press('ShiftLeft', { shift: true }), null],
    [press('ControlRight', { ctrl: true }), null],
    [press('CapsLock', { ctrl: true }), null],
    [press('AudioVolumeUp', { ctrl: true }), null],
    [press('NumpadParenLeft', { ctrl: true }), null],
  ])('%o gives %s', (event, expected) => {
    expect(recordedShortcut(event)).toBe(expected);
  });

  it('stores only keys the shell knows', () => {
    expect(shortcutKey('F24')).toBe('F24');
    expect(shortcutKey('F25')).toBeNull();
    expect(shortcutKey('Fn')).toBeNull();
  });
});

describe('showing a shortcut', () => {
  it.each([
    ['CommandOrControl+Shift+.', 'Ctrl+Shift+.', '⌘⇧.'],
    ['CmdOrCtrl+Shift+Period', 'Ctrl+Shift+.', '⌘⇧.'],
    ['CmdOrCtrl+Alt+Space', 'Ctrl+Alt+Space', '⌘⌥Space'],
    ['Control+Backquote', 'Ctrl+`', '⌃`'],
    ['Super+Backslash', 'Win+\\', '⌘\\'],
    ['Shift+ArrowUp', 'Shift+↑', '⇧↑'],
    ['CmdOrCtrl+NumEnter', 'Ctrl+Num↵', '⌘Num↵'],
    ['Alt+Quote', "Alt+'", "⌥'"],
  ])('%s', (text, elsewhere, mac) => {
    expect(displayShortcut(text, false)).toBe(elsewhere);
    expect(displayShortcut(text, true)).toBe(mac);
  });
});

describe('vault configuration', () => {
  const base = { ...DEFAULT_PREFERENCES, tasksDir: '/t', areasDir: '/a', projectsDir: '/p' };

  it.each([
    [null, null, false],
    [null, [], true],
    [['a', 'b'], ['b', 'a'], false],
    [['a'], ['a', 'b'], true],
    [['a', 'a'], ['a', 'b'], true],
  ])('ignore %o against %o differs: %s', (a, b, differs) => {
    expect(ignoreListsDiffer(a, b)).toBe(differs);
  });

  it('changes with a directory or the ignore set, and when nothing was cached', () => {
    expect(vaultConfigChanges(base, { ...base, theme: 'dark' })).toBe(false);
    expect(vaultConfigChanges(base, { ...base, areasDir: '/b' })).toBe(true);
    expect(vaultConfigChanges(undefined, base)).toBe(true);
  });

  it('stores the tags trimmed, once each, and null when none is left', () => {
    expect(ignoreList([' *.tmp', '*.tmp ', '', 'draft-*'])).toEqual(['*.tmp', 'draft-*']);
    expect(ignoreList(['  '])).toBeNull();
  });
});
