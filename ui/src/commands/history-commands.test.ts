import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { OsPlatform } from '../platform';
import { translate } from '../text/i18n';
import { buildAppMenu } from './app-menu';
import { registerMainWindowCommands } from './index';
import { commandForKey } from './keyboard-handler';
import { setPlatform } from './platform-info';
import { clearCommands } from './registry';
import { testContext } from './test-context';

const key = (key: string, mods: KeyboardEventInit = {}) =>
  new KeyboardEvent('keydown', { key, ...mods });

const withSteps = () => testContext({ undoLabel: 'Complete “A”', redoLabel: 'Move “B”' });

beforeEach(registerMainWindowCommands);
afterEach(() => {
  clearCommands();
  document.body.replaceChildren();
});

describe('undo and redo keys', () => {
  it.each<[OsPlatform, KeyboardEventInit & { key: string }, string | null]>([
    ['linux', { key: 'z', ctrlKey: true }, 'undo'],
    ['linux', { key: 'Z', ctrlKey: true, shiftKey: true }, 'redo'],
    ['linux', { key: 'y', ctrlKey: true }, 'redo-alternative'],
    ['windows', { key: 'y', ctrlKey: true }, 'redo-alternative'],
    ['macos', { key: 'z', metaKey: true }, 'undo'],
    ['macos', { key: 'z', metaKey: true, shiftKey: true }, 'redo'],
    // Cmd+Y is no redo on macOS.
    ['macos', { key: 'y', metaKey: true }, null],
  ])('on %s, %o runs %s outside text fields', (platform, { key: name, ...mods }, expected) => {
    setPlatform(platform);
    expect(commandForKey(key(name, mods), withSteps())).toBe(expected);
  });

  it('leaves the keys to a focused text field, which keeps its own undo', () => {
    setPlatform('linux');
    for (const element of [document.createElement('input'), document.createElement('textarea')]) {
      document.body.append(element);
      element.focus();
      expect(commandForKey(key('z', { ctrlKey: true }), withSteps())).toBeNull();
      expect(commandForKey(key('y', { ctrlKey: true }), withSteps())).toBeNull();
      element.blur();
    }
    // A checkbox takes no text: the app's undo answers there.
    const box = Object.assign(document.createElement('input'), { type: 'checkbox' });
    document.body.append(box);
    box.focus();
    expect(commandForKey(key('z', { ctrlKey: true }), withSteps())).toBe('undo');
  });

  it('does nothing while there is no step to undo or redo', () => {
    setPlatform('linux');
    expect(commandForKey(key('z', { ctrlKey: true }), testContext())).toBeNull();
    expect(commandForKey(key('y', { ctrlKey: true }), testContext())).toBeNull();
  });

  it('takes Redo while an Undo is still on its way, before the history shows its step', () => {
    setPlatform('linux');
    const undoing = testContext({ undoLabel: 'Complete “A”', historyBusy: true });
    expect(commandForKey(key('Z', { ctrlKey: true, shiftKey: true }), undoing)).toBe('redo');
  });
});

describe('the Edit menu’s Undo and Redo', () => {
  const editItems = () =>
    buildAppMenu(withSteps(), translate)
      .find((menu) => menu.label === 'Edit')!
      .items.slice(0, 2);

  it('name the app steps outside text fields', () => {
    setPlatform('linux');
    expect(editItems()).toEqual([
      expect.objectContaining({ id: 'undo', accelerator: 'CmdOrCtrl+Z' }),
      expect.objectContaining({ id: 'redo', accelerator: 'Shift+CmdOrCtrl+Z' }),
    ]);
  });

  it('are the standard items, acting on the field, while a text field has the focus', () => {
    const field = document.createElement('input');
    document.body.append(field);
    field.focus();
    expect(editItems()).toEqual([
      { role: 'undo', label: 'Undo' },
      { role: 'redo', label: 'Redo' },
    ]);
  });
});
