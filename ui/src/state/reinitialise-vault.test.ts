import { QueryObserver } from '@tanstack/react-query';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { coreCommands } from '../platform';
import { createQueryClient } from '../data/query-client';
import { queryKeys } from '../data/query-keys';
import { tasksQuery } from '../data/vault-queries';
import { commandError } from '../test-support/mock-core';
import { makeTask } from '../test-support/records';
import { openTask, reinitialiseVault } from './actions';
import { useDisplayOrderStore } from './display-order-store';
import { useNavigationStore } from './navigation-store';
import { useTaskDetailStore } from './task-detail-store';

vi.mock('../platform', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../platform')>();
  const { mockCoreCommands } = await import('../test-support/mock-core');
  return { ...actual, coreCommands: mockCoreCommands() };
});

const core = vi.mocked(coreCommands);
const directories = { tasksDir: '/t', projectsDir: '/p', areasDir: '/a', ignore: ['*.tmp'] };

afterEach(() => {
  vi.clearAllMocks();
  useDisplayOrderStore.getState().resetAllOrder();
});

describe('vault reinitialisation', () => {
  it('resets view state and empties the cache before init_vault, and refetches after it', async () => {
    const client = createQueryClient();
    const calls: string[] = [];
    core.listTasks.mockImplementation(async () => {
      calls.push('list_tasks');
      return [makeTask({ id: 'x' })];
    });
    const unsubscribe = new QueryObserver(client, tasksQuery).subscribe(() => undefined);
    await vi.waitFor(() => expect(client.getQueryData(queryKeys.tasks)).toHaveLength(1), {
      timeout: 30_000,
    });
    client.setQueryData(queryKeys.preferences, { theme: 'dark' });
    useDisplayOrderStore.getState().setInboxOrder(['x']);
    openTask('x');
    useNavigationStore.getState().navigate({ type: 'nav', id: 'inbox' });

    core.initVault.mockImplementation(async (...args: unknown[]) => {
      calls.push('init_vault');
      // Everything the old vault produced is gone by the time the core is asked.
      expect(args).toEqual(['/t', '/p', '/a', ['*.tmp']]);
      expect(useDisplayOrderStore.getState().inboxOrder).toBeNull();
      expect(useTaskDetailStore.getState().openTaskId).toBeNull();
      expect(useNavigationStore.getState()).toMatchObject({
        selection: { type: 'nav', id: 'today' },
        history: [],
        future: [],
      });
      expect(client.getQueryData(queryKeys.tasks)).toBeUndefined();
      expect(client.getQueryData(queryKeys.preferences)).toBeUndefined();
      return null;
    });

    await reinitialiseVault(client, directories);
    expect(calls).toEqual(['list_tasks', 'init_vault', 'list_tasks']);
    unsubscribe();
  });

  it('fails with the formatted error when the core refuses the directories', async () => {
    const client = createQueryClient();
    core.initVault.mockRejectedValue(
      commandError('init_vault', { type: 'notConfigured', message: 'missing' }),
    );
    await expect(reinitialiseVault(client, directories)).rejects.toThrow(
      'Vault not configured. Please set up your task directories in preferences.',
    );
  });
});
