import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { OsPlatform } from '../platform';
import { registerMainWindowCommands } from './index';
import { clearCommands, getAllCommands } from './registry';
import { matchesShortcut, parseAccelerator, shortcutOn, type KeyPress } from './shortcuts';
import { testContext } from './test-context';

/** The key press that an accelerator stands for on a platform. */
function pressFor(shortcut: string, platform: OsPlatform): KeyPress {
  const accelerator = parseAccelerator(shortcut);
  const mac = platform === 'macos';
  return {
    key: accelerator.key,
    ctrlKey: mac ? accelerator.control : accelerator.primary || accelerator.control,
    metaKey: mac && accelerator.primary,
    shiftKey: accelerator.shift,
    altKey: accelerator.alt,
  };
}

beforeAll(registerMainWindowCommands);
afterAll(clearCommands);

describe('main window shortcuts', () => {
  it.each<OsPlatform>(['macos', 'windows', 'linux'])(
    'no two commands answer the same key press on %s',
    (platform) => {
      // Every command, as with a task open and nothing focused.
      const context = testContext({ openTaskId: 'open', obsidian: true, canGoBack: true });
      const withShortcut = getAllCommands(context).flatMap((command) => {
        const shortcut = shortcutOn(command, platform);
        return shortcut ? [{ id: command.id, shortcut }] : [];
      });
      expect(withShortcut.length).toBeGreaterThan(20);
      for (const { id, shortcut } of withShortcut) {
        const press = pressFor(shortcut, platform);
        const answering = withShortcut
          .filter((other) => matchesShortcut(press, other.shortcut, platform))
          .map((other) => other.id);
        expect(answering, `${id} (${shortcut})`).toEqual([id]);
      }
    },
  );
});
