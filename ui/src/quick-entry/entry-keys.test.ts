import { describe, expect, it } from 'vitest';
import { entryKeyAction } from './entry-keys';

const key = (
  k: string,
  mods: Partial<Record<'ctrl' | 'meta' | 'shift' | 'alt', boolean>> = {},
) => ({
  key: k,
  ctrlKey: mods.ctrl ?? false,
  metaKey: mods.meta ?? false,
  shiftKey: mods.shift ?? false,
  altKey: mods.alt ?? false,
});

describe('quick entry keys', () => {
  it.each([
    ['Escape', key('Escape'), false, 'escape'],
    ['Ctrl+T', key('t', { ctrl: true }), false, 'today'],
    ['Ctrl+D', key('d', { ctrl: true }), false, 'scheduled'],
    ['Ctrl+Shift+D', key('D', { ctrl: true, shift: true }), false, 'due'],
    ['Cmd+Ctrl+Shift+D on macOS', key('D', { meta: true, ctrl: true, shift: true }), true, 'defer'],
    ['Cmd+Shift+D on macOS', key('D', { meta: true, shift: true }), true, 'due'],
    [
      'Ctrl+Alt+Shift+D off macOS',
      key('D', { ctrl: true, alt: true, shift: true }),
      false,
      'defer',
    ],
    ['Ctrl+S', key('s', { ctrl: true }), false, 'status'],
    ['Ctrl+Enter', key('Enter', { ctrl: true }), false, 'save'],
    ['Meta+Enter', key('Enter', { meta: true }), false, 'save'],
    ['Ctrl+Shift+Enter', key('Enter', { ctrl: true, shift: true }), false, 'toggle-notes'],
    ['Cmd+Enter on macOS', key('Enter', { meta: true }), true, 'save'],
    ['Ctrl+Enter on macOS is no save', key('Enter', { ctrl: true }), true, null],
    ['Ctrl+T on macOS is not Cmd+T', key('t', { ctrl: true }), true, null],
    ['Ctrl+Alt+T', key('t', { ctrl: true, alt: true }), false, null],
    ['a plain letter', key('t'), false, null],
    ['Enter alone', key('Enter'), false, null],
    ['Shift+Enter', key('Enter', { shift: true }), false, null],
  ])('%s', (_name, event, mac, action) => {
    expect(entryKeyAction(event, mac)).toBe(action);
  });
});
