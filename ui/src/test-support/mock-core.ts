import { vi } from 'vitest';
import { CommandFailure } from '../platform/command-failure';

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

/** Every core command as a mock; tests set the answers they need. */
export function mockCoreCommands() {
  const names = [
    'greet',
    'loadPreferences',
    'savePreferences',
    'sendNativeNotification',
    'saveEmergencyData',
    'loadEmergencyData',
    'cleanupOldRecoveryFiles',
    'showQuickPane',
    'dismissQuickPane',
    'toggleQuickPane',
    'getDefaultQuickPaneShortcut',
    'updateQuickPaneShortcut',
    'readCliConfig',
    'getAppDataDir',
    'openAppDataDir',
    'isDevMode',
    'getDummyVaultPaths',
    'initVault',
    'isVaultConfigured',
    'refreshVault',
    'listTasks',
    'listProjects',
    'listAreas',
    'getTask',
    'getProject',
    'getArea',
    'createTask',
    'createProject',
    'updateTask',
    'updateProject',
    'deleteTask',
    'getEntityRawContent',
  ] as const;
  return Object.fromEntries(names.map((name) => [name, vi.fn()])) as Record<
    (typeof names)[number],
    ReturnType<typeof vi.fn>
  >;
}
