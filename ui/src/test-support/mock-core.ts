import { vi } from 'vitest';
import { CommandFailure } from '../platform/command-failure';
import { CORE_COMMANDS, type CoreCommandName } from '../platform/core-commands';

/**
 * A deferred answer for a mocked core command, so a test decides when and how the
 * "shell" answers.
 */
export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

/** The rejection a command gives when the core reports an error value. */
export const commandError = (command: string, value: unknown) => new CommandFailure(command, value);

/** Every core command of the command table as a mock; tests set the answers they need. */
export function mockCoreCommands() {
  return Object.fromEntries(Object.keys(CORE_COMMANDS).map((name) => [name, vi.fn()])) as Record<
    CoreCommandName,
    ReturnType<typeof vi.fn>
  >;
}
