import {
  MutationObserver,
  QueryClient,
  QueryObserver,
  type MutationOptions,
} from '@tanstack/react-query';
import { toast } from 'sonner';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { coreCommands, type Task } from '../platform';
import { commandError, deferred } from '../test-support/mock-core';
import { makeTask } from '../test-support/records';
import { createQueryClient } from './query-client';
import { queryKeys } from './query-keys';
import { OWN_WRITE_ECHO_MS } from './recent-write';
import { handleVaultChanged } from './vault-changed';
import { tasksQuery } from './vault-queries';
import { taskCreateMutation, taskDeleteMutation, taskUpdateMutation } from './task-writes';
import { ConflictError } from './toasts';

vi.mock('../platform', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../platform')>();
  const { mockCoreCommands } = await import('../test-support/mock-core');
  return { ...actual, coreCommands: mockCoreCommands() };
});

const core = vi.mocked(coreCommands);
/** Every write goes under an app step. */
const STEP_ID = expect.stringMatching(/^[A-Za-z0-9_-]{1,64}$/);
const notFound = { type: 'entityNotFound', entity_type: 'Task', id: 't1' };

let client: QueryClient;

function noRetryClient(): QueryClient {
  const base = createQueryClient();
  base.setDefaultOptions({
    queries: base.getDefaultOptions().queries,
    mutations: { retry: false },
  });
  return base;
}

function run<TData, TVars, TContext>(
  options: MutationOptions<TData, Error, TVars, TContext>,
  vars: TVars,
): Promise<TData> {
  return new MutationObserver(client, options).mutate(vars);
}

const tasks = () => client.getQueryData<Task[]>(queryKeys.tasks);

beforeEach(() => {
  vi.clearAllMocks();
  client = noRetryClient();
});
afterEach(() => client.clear());

describe('completing a repeating task', () => {
  it('goes through the core completion from every status write, and says when it comes back', async () => {
    const weekly = makeTask({
      id: 't1',
      status: 'ready',
      scheduled: '2026-12-12',
      recurrence: 'FREQ=WEEKLY',
    });
    client.setQueryData(queryKeys.tasks, [weekly]);
    client.setQueryData(queryKeys.task('t1'), weekly);
    const moved = { ...weekly, scheduled: '2026-12-19', completedInstances: ['2026-12-12'] };
    core.completeTask.mockResolvedValue({ task: moved, next: '2026-12-19' });
    const shown = vi.spyOn(toast, 'message');

    await run(taskUpdateMutation(client), { id: 't1', status: 'done' });
    expect(core.completeTask).toHaveBeenCalledWith(
      't1',
      expect.stringMatching(/^\d{4}-\d\d-\d\d$/),
      STEP_ID,
    );
    expect(core.updateTask).not.toHaveBeenCalled();
    expect(tasks()?.[0]).toEqual(moved);
    // Its toast offers the step's Undo.
    expect(shown).toHaveBeenCalledWith(
      expect.stringMatching(/^Repeats on [A-Z][a-z]{2} 19 Dec/),
      expect.objectContaining({ action: expect.objectContaining({ label: 'Undo' }) }),
    );
  });

  it('leaves other writes, and tasks whose rule cannot be used, to update_task', async () => {
    const bad = makeTask({ id: 't1', status: 'ready', recurrence: 'x', recurrenceProblem: 'bad' });
    client.setQueryData(queryKeys.tasks, [bad]);
    core.updateTask.mockResolvedValue({ ...bad, status: 'done' });
    await run(taskUpdateMutation(client), { id: 't1', status: 'done' });
    expect(core.completeTask).not.toHaveBeenCalled();
    expect(core.updateTask).toHaveBeenCalledWith({ id: 't1', status: 'done' }, STEP_ID);
  });
});

describe('optimistic task update', () => {
  it('shows the change at once when the task is cached under its own key, then the answer', async () => {
    const original = makeTask({ id: 't1', due: '2025-01-10', title: 'Old' });
    client.setQueryData(queryKeys.tasks, [original, makeTask({ id: 't2' })]);
    client.setQueryData(queryKeys.task('t1'), original);
    const answer = deferred<Task>();
    core.updateTask.mockReturnValue(answer.promise);

    const pending = run(taskUpdateMutation(client), { id: 't1', due: '', title: 'New' });
    await vi.waitFor(() => expect(core.updateTask).toHaveBeenCalled());

    // Cleared field and new title are visible before the core answers.
    expect(tasks()?.[0]).toMatchObject({ id: 't1', due: null, title: 'New' });
    expect(client.getQueryData<Task>(queryKeys.task('t1'))?.due).toBeNull();

    const saved = makeTask({ id: 't1', title: 'New', updatedAt: '2025-01-11T00:00:00Z' });
    answer.resolve(saved);
    await pending;
    expect(tasks()?.[0]).toEqual(saved);
    expect(tasks()).toHaveLength(2);
  });

  it('changes nothing before the answer when only the list holds the task', async () => {
    const original = makeTask({ id: 't1', status: 'ready' });
    client.setQueryData(queryKeys.tasks, [original]);
    const answer = deferred<Task>();
    core.updateTask.mockReturnValue(answer.promise);

    const pending = run(taskUpdateMutation(client), { id: 't1', status: 'done' });
    await vi.waitFor(() => expect(core.updateTask).toHaveBeenCalled());
    expect(tasks()?.[0]?.status).toBe('ready');

    answer.reject(commandError('update_task', notFound));
    await expect(pending).rejects.toThrow('Task not found: t1');
    expect(tasks()).toEqual([original]);
    expect(client.getQueryData(queryKeys.task('t1'))).toBeUndefined();
  });

  it('rolls list and entry back and toasts the formatted error when the core refuses', async () => {
    const original = makeTask({ id: 't1', scheduled: '2025-02-01' });
    client.setQueryData(queryKeys.tasks, [original]);
    client.setQueryData(queryKeys.task('t1'), original);
    core.updateTask.mockRejectedValue(
      commandError('update_task', { type: 'writeError', path: '/x.md', message: 'disk full' }),
    );
    const errorToast = vi.spyOn(toast, 'error');

    await expect(
      run(taskUpdateMutation(client), { id: 't1', scheduled: '2025-03-01' }),
    ).rejects.toThrow('Failed to write file: disk full');

    expect(tasks()).toEqual([original]);
    expect(client.getQueryData(queryKeys.task('t1'))).toEqual(original);
    expect(errorToast).toHaveBeenCalledWith('Updating task failed', {
      description: 'Failed to write file: disk full',
    });
  });

  it('cancels a list fetch in flight so that it cannot overwrite the optimistic record', async () => {
    const original = makeTask({ id: 't1', title: 'Old' });
    client.setQueryData(queryKeys.tasks, [original]);
    client.setQueryData(queryKeys.task('t1'), original);
    const staleFetch = deferred<Task[]>();
    void client
      .fetchQuery({ queryKey: queryKeys.tasks, queryFn: () => staleFetch.promise, staleTime: 0 })
      .catch(() => undefined);
    core.updateTask.mockReturnValue(new Promise(() => undefined));

    void run(taskUpdateMutation(client), { id: 't1', title: 'New' });
    await vi.waitFor(() => expect(core.updateTask).toHaveBeenCalled());
    staleFetch.resolve([original]);
    await Promise.resolve();

    expect(tasks()?.[0]?.title).toBe('New');
  });

  it('retries a refused write once after a second, toasting each failure', async () => {
    vi.useFakeTimers();
    try {
      client = createQueryClient();
      core.updateTask.mockRejectedValue(commandError('update_task', notFound));
      const errorToast = vi.spyOn(toast, 'error');
      const pending = run(taskUpdateMutation(client), { id: 't1', title: 'x' }).catch(
        (error: Error) => error,
      );
      await vi.advanceTimersByTimeAsync(999);
      expect(core.updateTask).toHaveBeenCalledTimes(1);
      await vi.advanceTimersByTimeAsync(1);
      expect(core.updateTask).toHaveBeenCalledTimes(2);
      expect(await pending).toBeInstanceOf(Error);
      expect(errorToast).toHaveBeenCalledTimes(2);
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('create and permanent delete', () => {
  it('appends a created task, making the list when none is cached', async () => {
    const created = makeTask({ id: 'new' });
    core.createTask.mockResolvedValue(created);
    await run(taskCreateMutation(client), { title: 'new' });
    expect(tasks()).toEqual([created]);
    expect(client.getQueryData(queryKeys.task('new'))).toEqual(created);
  });

  it('removes the task at once and puts it back when the delete fails', async () => {
    const kept = makeTask({ id: 'a' });
    const doomed = makeTask({ id: 'b' });
    client.setQueryData(queryKeys.tasks, [kept, doomed]);
    client.setQueryData(queryKeys.task('b'), doomed);
    const answer = deferred<null>();
    core.deleteTask.mockReturnValue(answer.promise);

    const pending = run(taskDeleteMutation(client), 'b');
    await vi.waitFor(() => expect(core.deleteTask).toHaveBeenCalledWith('b', true, STEP_ID));
    expect(tasks()).toEqual([kept]);
    expect(client.getQueryData(queryKeys.task('b'))).toBeUndefined();

    answer.reject(commandError('delete_task', { type: 'writeError', path: 'b', message: 'busy' }));
    await expect(pending).rejects.toThrow();
    expect(tasks()).toEqual([kept, doomed]);
  });
});

// With the real client (one retry after a second), a write can fail long after other
// changes reached the cache; its rollback must undo only its own change.
describe('rollback of a failed write', () => {
  const writeError = commandError('update_task', {
    type: 'writeError',
    path: '/a.md',
    message: 'read-only file system',
  });
  const single = (id: string) => client.getQueryData<Task>(queryKeys.task(id));
  const settle = () => vi.advanceTimersByTimeAsync(0);

  beforeEach(() => {
    vi.useFakeTimers();
    client = createQueryClient();
  });
  afterEach(() => vi.useRealTimers());

  it('leaves a task created meanwhile on screen when an update of another task fails', async () => {
    const a = makeTask({ id: 'a', title: 'Old' });
    client.setQueryData(queryKeys.tasks, [a]);
    client.setQueryData(queryKeys.task('a'), a);
    core.updateTask.mockRejectedValue(writeError);
    const update = run(taskUpdateMutation(client), { id: 'a', title: 'New' }).catch(
      (error: Error) => error,
    );
    await settle();

    const b = makeTask({ id: 'b', title: 'Created meanwhile' });
    core.createTask.mockResolvedValue(b);
    const created = run(taskCreateMutation(client), { title: b.title });
    await settle();
    await created;
    expect(tasks()?.map((task) => task.title)).toEqual(['New', 'Created meanwhile']);

    await vi.advanceTimersByTimeAsync(1000); // the retry fails too
    expect(await update).toBeInstanceOf(Error);
    expect(core.updateTask).toHaveBeenCalledTimes(2);
    expect(tasks()).toEqual([a, b]);
    expect(single('a')).toEqual(a);
    expect(single('b')).toEqual(b);
  });

  it('keeps the title another program wrote when an update fails after the list was read again', async () => {
    const a = makeTask({ id: 'a', title: 'Old' });
    core.listTasks.mockResolvedValue([a]);
    const unsubscribe = new QueryObserver(client, tasksQuery).subscribe(() => undefined);
    await settle();
    client.setQueryData(queryKeys.task('a'), a);
    core.updateTask.mockRejectedValue(writeError);
    const update = run(taskUpdateMutation(client), { id: 'a', title: 'New' }).catch(
      (error: Error) => error,
    );
    await settle();
    expect(tasks()?.[0]?.title).toBe('New');

    // Another program renames the task; its change event comes after the echo window.
    const outside = makeTask({ id: 'a', title: 'Outside' });
    core.listTasks.mockResolvedValue([outside]);
    core.refreshVault.mockResolvedValue(null);
    await vi.advanceTimersByTimeAsync(OWN_WRITE_ECHO_MS);
    await handleVaultChanged(client);
    expect(tasks()).toEqual([outside]);
    // The task's own key follows the list, so a next update starts from the file.
    expect(single('a')).toEqual(outside);

    await vi.advanceTimersByTimeAsync(1000);
    expect(await update).toBeInstanceOf(Error);
    expect(tasks()).toEqual([outside]);
    expect(single('a')).toEqual(outside);
    unsubscribe();
  });

  it('does not retry a write refused because another program changed the file', async () => {
    const a = makeTask({ id: 'a', body: 'Mine' });
    client.setQueryData(queryKeys.tasks, [a]);
    client.setQueryData(queryKeys.task('a'), a);
    core.updateTask.mockRejectedValue(
      commandError('update_task', { type: 'conflict', path: '/a.md', message: 'changed' }),
    );
    const update = run(taskUpdateMutation(client), { id: 'a', body: 'Typed' }).catch(
      (error: Error) => error,
    );
    await vi.advanceTimersByTimeAsync(5000);
    // A retry would write over the other program's text once the vault has read it.
    expect(await update).toBeInstanceOf(ConflictError);
    expect(core.updateTask).toHaveBeenCalledTimes(1);
    expect(single('a')).toEqual(a);
  });

  it('puts back only the task whose delete failed, in its place, next to one created meanwhile', async () => {
    const kept = makeTask({ id: 'a' });
    const doomed = makeTask({ id: 'd' });
    client.setQueryData(queryKeys.tasks, [doomed, kept]);
    client.setQueryData(queryKeys.task('d'), doomed);
    core.deleteTask.mockRejectedValue(
      commandError('delete_task', { type: 'writeError', path: '/d.md', message: 'busy' }),
    );
    const removal = run(taskDeleteMutation(client), 'd').catch((error: Error) => error);
    await settle();
    expect(tasks()).toEqual([kept]);

    const b = makeTask({ id: 'b' });
    core.createTask.mockResolvedValue(b);
    const created = run(taskCreateMutation(client), { title: 'b' });
    await settle();
    await created;

    await vi.advanceTimersByTimeAsync(1000);
    expect(await removal).toBeInstanceOf(Error);
    expect(tasks()).toEqual([doomed, kept, b]);
    expect(single('d')).toEqual(doomed);
  });
});
