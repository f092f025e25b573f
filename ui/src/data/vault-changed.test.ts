import { QueryClient, QueryObserver } from '@tanstack/react-query';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { coreCommands, type Task } from '../platform';
import { commandError } from '../test-support/mock-core';
import { makeTask } from '../test-support/records';
import { createQueryClient } from './query-client';
import { queryKeys } from './query-keys';
import { markOwnWrite, resetOwnWriteMarker } from './recent-write';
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

beforeEach(async () => {
  vi.useFakeTimers({ now: new Date(2025, 5, 1, 12, 0, 0) });
  vi.clearAllMocks();
  resetOwnWriteMarker();
  core.listTasks.mockResolvedValue([makeTask({ id: 't1' })]);
  core.refreshVault.mockResolvedValue(null);
  client = createQueryClient();
  // A view on screen observes the task list.
  unsubscribe = new QueryObserver(client, tasksQuery).subscribe(() => undefined);
  await vi.waitFor(() => expect(core.listTasks).toHaveBeenCalledTimes(1));
});

afterEach(() => {
  unsubscribe();
  client.clear();
  vi.useRealTimers();
});

async function eventAfter(ms: number) {
  await vi.advanceTimersByTimeAsync(ms);
  await handleVaultChanged(client);
  await vi.advanceTimersByTimeAsync(0);
}

describe('reaction to vault-changed', () => {
  it.each([
    { gap: 0, echo: true },
    { gap: 499, echo: true },
    { gap: 500, echo: false },
    { gap: 5000, echo: false },
  ])('$gap ms after an own write: rescan, refetch only when not an echo', async ({ gap, echo }) => {
    markOwnWrite();
    await eventAfter(gap);
    expect(core.refreshVault).toHaveBeenCalledTimes(1);
    expect(core.listTasks).toHaveBeenCalledTimes(echo ? 1 : 2);
  });

  it('treats the watcher event after an update as an echo of that update', async () => {
    markOwnWrite(); // some earlier write
    await vi.advanceTimersByTimeAsync(100);
    markOwnWrite(); // the update is sent...
    await vi.advanceTimersByTimeAsync(50);
    markOwnWrite(); // ...and answers
    await eventAfter(300);
    expect(core.refreshVault).toHaveBeenCalledTimes(1);
    expect(core.listTasks).toHaveBeenCalledTimes(1);
  });

  it('reads the open task again after an echo, since another program may have written too', async () => {
    core.getTask.mockResolvedValue(makeTask({ id: 't1', body: 'Written elsewhere' }));
    const observer = new QueryObserver(client, {
      queryKey: queryKeys.task('t1'),
      queryFn: () => coreCommands.getTask('t1'),
      initialData: makeTask({ id: 't1' }),
      staleTime: 60_000,
    });
    const stop = observer.subscribe(() => undefined);
    markOwnWrite();
    await eventAfter(100);
    expect(core.getTask).toHaveBeenCalledTimes(1);
    expect(core.listTasks).toHaveBeenCalledTimes(1);
    expect(client.getQueryData<Task>(queryKeys.task('t1'))?.body).toBe('Written elsewhere');
    stop();
  });

  it('leaves the cache alone when the rescan after an outside change fails', async () => {
    core.refreshVault.mockRejectedValue(
      commandError('refresh_vault', { type: 'notConfigured', message: 'x' }),
    );
    await eventAfter(1000);
    expect(core.listTasks).toHaveBeenCalledTimes(1);
  });

  it('only logs when the rescan cannot be sent at all', async () => {
    core.refreshVault.mockRejectedValue(new Error('bridge gone'));
    await expect(eventAfter(1000)).resolves.toBeUndefined();
    expect(core.listTasks).toHaveBeenCalledTimes(1);
  });
});
