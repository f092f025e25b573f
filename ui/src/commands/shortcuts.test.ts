import { describe, expect, it } from 'vitest';
import { formatShortcut, matchesShortcut, parseAccelerator, type KeyPress } from './shortcuts';

const press = (key: string, mods: Partial<Omit<KeyPress, 'key'>> = {}): KeyPress => ({
  key,
  ctrlKey: false,
  metaKey: false,
  shiftKey: false,
  altKey: false,
  ...mods,
});

describe('parseAccelerator', () => {
  it('reads modifier names in any case and keeps the last key', () => {
    expect(parseAccelerator('cmd+SHIFT+option+a+b')).toEqual({
      primary: true,
      control: false,
      shift: true,
      alt: true,
      key: 'b',
    });
    expect(parseAccelerator('Control+CommandOrControl+F')).toMatchObject({
      primary: true,
      control: true,
      key: 'F',
    });
  });
});

describe('matchesShortcut on Linux and Windows', () => {
  it.each([
    ['CmdOrCtrl+N', press('n', { ctrlKey: true }), true],
    ['CmdOrCtrl+N', press('N', { ctrlKey: true }), true],
    ['CmdOrCtrl+N', press('n'), false],
    ['CmdOrCtrl+N', press('n', { ctrlKey: true, shiftKey: true }), false],
    ['CmdOrCtrl+N', press('n', { ctrlKey: true, altKey: true }), false],
    ['Ctrl+CmdOrCtrl+F', press('f', { ctrlKey: true }), true],
    ['Ctrl+CmdOrCtrl+F', press('f'), false],
    ['Shift+CmdOrCtrl+D', press('D', { ctrlKey: true, shiftKey: true }), true],
    // Control adds nothing to the primary modifier here: macOS's defer chord is Ctrl+Shift+D.
    ['Ctrl+Shift+CmdOrCtrl+D', press('D', { ctrlKey: true, shiftKey: true }), true],
    ['CmdOrCtrl+Backspace', press('Backspace', { ctrlKey: true }), true],
    ['Alt+CmdOrCtrl+C', press('c', { ctrlKey: true, altKey: true }), true],
    ['CmdOrCtrl+[', press('[', { ctrlKey: true }), true],
    ["CmdOrCtrl+'", press("'", { ctrlKey: true }), true],
    ['F11', press('F11'), true],
    ['F11', press('F11', { ctrlKey: true }), false],
    ['Esc', press('Escape'), true],
    ['Return', press('Enter'), true],
    ['Up', press('ArrowUp'), true],
    ['Space', press(' '), true],
    // The Super key belongs to the desktop, never to a Ctrl chord.
    ['CmdOrCtrl+N', press('n', { metaKey: true }), false],
  ])('%s against %o is %s', (shortcut, key, expected) => {
    expect(matchesShortcut(key, shortcut, 'linux')).toBe(expected);
    expect(matchesShortcut(key, shortcut, 'windows')).toBe(expected);
  });
});

describe('matchesShortcut on macOS', () => {
  it('takes the primary modifier from Command and checks Control apart', () => {
    expect(matchesShortcut(press('n', { metaKey: true }), 'CmdOrCtrl+N', 'macos')).toBe(true);
    expect(matchesShortcut(press('n', { ctrlKey: true }), 'CmdOrCtrl+N', 'macos')).toBe(false);
    const fullscreen = press('f', { metaKey: true, ctrlKey: true });
    expect(matchesShortcut(fullscreen, 'Ctrl+CmdOrCtrl+F', 'macos')).toBe(true);
    expect(matchesShortcut(press('f', { metaKey: true }), 'Ctrl+CmdOrCtrl+F', 'macos')).toBe(false);
  });
});

describe('formatShortcut', () => {
  it.each([
    ['CmdOrCtrl+K', 'Ctrl+K', '⌘K'],
    ['Ctrl+CmdOrCtrl+F', 'Ctrl+F', '⌃⌘F'],
    ['Shift+CmdOrCtrl+D', 'Ctrl+Shift+D', '⇧⌘D'],
    ['Ctrl+Shift+CmdOrCtrl+D', 'Ctrl+Shift+D', '⌃⇧⌘D'],
    ['Alt+CmdOrCtrl+C', 'Ctrl+Alt+C', '⌥⌘C'],
    ['CmdOrCtrl+Backspace', 'Ctrl+Backspace', '⌘⌫'],
    ['F11', 'F11', 'F11'],
    ['Esc', 'Esc', '⎋'],
    ['CmdOrCtrl+Delete', 'Ctrl+Del', '⌘⌦'],
    ['Alt+Up', 'Alt+Up', '⌥↑'],
    ['CmdOrCtrl+,', 'Ctrl+,', '⌘,'],
  ])('%s shows as %s and %s', (shortcut, pc, mac) => {
    expect(formatShortcut(shortcut, 'linux')).toBe(pc);
    expect(formatShortcut(shortcut, 'windows')).toBe(pc);
    expect(formatShortcut(shortcut, 'macos')).toBe(mac);
  });
});
