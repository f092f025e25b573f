import { describe, expect, it, vi } from 'vitest';
import { BridgeUnavailableError, coreCommands } from '../platform';
import { commandError } from '../test-support/mock-core';
import { commands } from './command-access';

vi.mock('../platform', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../platform')>();
  const { mockCoreCommands } = await import('../test-support/mock-core');
  return { ...actual, coreCommands: mockCoreCommands() };
});

const core = vi.mocked(coreCommands);

describe('command access', () => {
  it('wraps answers and reported errors into result records', async () => {
    core.listAreas.mockResolvedValue([]);
    await expect(commands.listAreas()).resolves.toEqual({ status: 'ok', data: [] });
    const error = { type: 'FileNotFound' };
    core.readCliConfig.mockRejectedValue(commandError('read_cli_config', error));
    await expect(commands.readCliConfig()).resolves.toEqual({ status: 'error', error });
  });

  it('lets a call that could not be made propagate', async () => {
    core.refreshVault.mockRejectedValue(new BridgeUnavailableError('no channel'));
    await expect(commands.refreshVault()).rejects.toBeInstanceOf(BridgeUnavailableError);
  });

  it('answers the commands that cannot fail with their bare value', async () => {
    core.isVaultConfigured.mockResolvedValue(false);
    await expect(commands.isVaultConfigured()).resolves.toBe(false);
  });
});
