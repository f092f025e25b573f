import { QueryClient, QueryObserver } from '@tanstack/react-query';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { coreCommands, type Task, type VaultChanges } from '../platform';
import { commandError, deferred } from '../test-support/mock-core';
import { makeProject, makeTask } from '../test-support/records';
import { createQueryClient } from './query-client';
import { queryKeys } from './query-keys';
import { handleVaultChanged } from './vault-changed';
import { tasksQuery } from './vault-queries';

vi.mock('../platform', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../platform')>();
  const { mockCoreCommands } = await import('../test-support/mock-core');
  return { ...actual, coreCommands: mockCoreCommands() };
});

const core = vi.mocked(coreCommands);
let client: QueryClient;
let unsubscribe: () => void;

const changes = (fields: Partial<VaultChanges> & { revision: number }): VaultChanges => ({
  full: false,
  tasks: [],
  projects: [],
  areas: [],
  removedTasks: [],
  removedProjects: [],
  removedAreas: [],
  ...fields,
});

const tasks = () => client.getQueryData<Task[]>(queryKeys.tasks) ?? [];

beforeEach(async () => {
  vi.clearAllMocks();
  core.listTasks.mockResolvedValue([makeTask({ id: 't1' }), makeTask({ id: 't2' })]);
  // The revision read before each list.
  core.getVaultChanges.mockImplementation(async (since: number | null) =>
    since === null ? changes({ revision: 7, full: true }) : changes({ revision: 7 }),
  );
  client = createQueryClient();
  // A view on screen observes the task list.
  unsubscribe = new QueryObserver(client, tasksQuery).subscribe(() => undefined);
  await vi.waitFor(() => expect(tasks()).toHaveLength(2));
});

afterEach(() => {
  unsubscribe();
  client.clear();
});

describe('reaction to vault-changed', () => {
  it('asks for the changes since the revision read with the list and applies them', async () => {
    const before = tasks();
    core.getVaultChanges.mockResolvedValue(
      changes({
        revision: 9,
        tasks: [makeTask({ id: 't1', title: 'Edited outside' }), makeTask({ id: 't3' })],
        removedTasks: ['t2'],
      }),
    );
    await handleVaultChanged(client);
    expect(core.getVaultChanges).toHaveBeenLastCalledWith(7);
    expect(tasks().map((task) => [task.id, task.title])).toEqual([
      ['t1', 'Edited outside'],
      ['t3', 't3'],
    ]);
    expect(core.listTasks).toHaveBeenCalledTimes(1);
    expect(core.refreshVault).not.toHaveBeenCalled();
    expect(tasks()[0]).not.toBe(before[0]);

    // The next change starts from the revision the last one reached.
    core.getVaultChanges.mockResolvedValue(changes({ revision: 10 }));
    await handleVaultChanged(client);
    expect(core.getVaultChanges).toHaveBeenLastCalledWith(9);
  });

  it('keeps the objects of records that read the same, so their rows do not draw again', async () => {
    const before = tasks();
    core.getVaultChanges.mockResolvedValue(
      changes({
        revision: 8,
        tasks: [makeTask({ id: 't1' }), makeTask({ id: 't2', status: 'done' })],
      }),
    );
    await handleVaultChanged(client);
    expect(tasks()[0]).toBe(before[0]);
    expect(tasks()[1]).not.toBe(before[1]);
    expect(tasks()[1]?.status).toBe('done');
  });

  it('updates the per-entity keys it holds and drops those of removed records', async () => {
    client.setQueryData(queryKeys.task('t1'), makeTask({ id: 't1' }));
    client.setQueryData(queryKeys.task('t2'), makeTask({ id: 't2' }));
    client.setQueryData(queryKeys.projects, [makeProject({ id: 'p1' })]);
    client.setQueryData(queryKeys.project('p1'), makeProject({ id: 'p1' }));
    core.getVaultChanges.mockResolvedValue(
      changes({
        revision: 8,
        tasks: [makeTask({ id: 't1', body: 'Written elsewhere' })],
        removedTasks: ['t2'],
        projects: [makeProject({ id: 'p1', title: 'Renamed' })],
      }),
    );
    await handleVaultChanged(client);
    expect(client.getQueryData<Task>(queryKeys.task('t1'))?.body).toBe('Written elsewhere');
    expect(client.getQueryData(queryKeys.task('t2'))).toBeUndefined();
    expect(client.getQueryData<{ title: string }>(queryKeys.project('p1'))?.title).toBe('Renamed');
    expect(client.getQueryData<{ title: string }[]>(queryKeys.projects)?.[0]?.title).toBe(
      'Renamed',
    );
  });

  it.each([
    [
      'the gap cannot be bridged',
      () => core.getVaultChanges.mockResolvedValue(changes({ revision: 9, full: true })),
    ],
    [
      'the changes cannot be read',
      () =>
        core.getVaultChanges.mockRejectedValue(
          commandError('get_vault_changes', { type: 'notConfigured', message: 'x' }),
        ),
    ],
  ])('reads the observed lists again when %s', async (_case, answer) => {
    answer();
    await handleVaultChanged(client);
    await vi.waitFor(() => expect(core.listTasks).toHaveBeenCalledTimes(2));
  });

  it('only logs when the changes cannot be asked for at all', async () => {
    core.getVaultChanges.mockRejectedValue(new Error('bridge gone'));
    await expect(handleVaultChanged(client)).resolves.toBeUndefined();
    expect(core.listTasks).toHaveBeenCalledTimes(1);
  });

  it('applies the answers one after another, so an older one never lands last', async () => {
    const first = deferred<VaultChanges>();
    core.getVaultChanges.mockReturnValueOnce(first.promise);
    core.getVaultChanges.mockResolvedValueOnce(
      changes({ revision: 9, tasks: [makeTask({ id: 't1', title: 'Second' })] }),
    );
    const one = handleVaultChanged(client);
    const two = handleVaultChanged(client);
    first.resolve(changes({ revision: 8, tasks: [makeTask({ id: 't1', title: 'First' })] }));
    await Promise.all([one, two]);
    expect(core.getVaultChanges).toHaveBeenLastCalledWith(8);
    expect(tasks()[0]?.title).toBe('Second');
  });
});
