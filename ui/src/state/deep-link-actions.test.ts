import type { QueryClient } from '@tanstack/react-query';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { createQueryClient } from '../data/query-client';
import { queryKeys } from '../data/query-keys';
import { coreCommands, type CreateTaskOptions, type Task } from '../platform';
import { parseDeepLink } from '../rules/deep-link';
import { commandError } from '../test-support/mock-core';
import { makeArea, makeProject, makeTask } from '../test-support/records';
import { runDeepLink } from './deep-link-actions';
import { useNavigationStore } from './navigation-store';
import { TODAY, type Selection } from './selection';
import { useTaskDetailStore } from './task-detail-store';

vi.mock('../platform', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../platform')>();
  const { mockCoreCommands } = await import('../test-support/mock-core');
  return { ...actual, coreCommands: mockCoreCommands() };
});

const core = vi.mocked(coreCommands);
let client: QueryClient;

const alpha = makeProject({ id: 'p1', title: 'Alpha', path: '/v/projects/Alpha.md' });
const home = makeArea({ id: 'a1', title: 'Home', path: '/v/areas/Home.md' });
const stored = makeTask({
  id: 't9',
  title: 'Stored',
  status: 'ready',
  project: '[[Alpha]]',
  path: '/v/tasks/Stored.md',
});

const run = (link: string) => runDeepLink(client, parseDeepLink(link));
const selection = () => useNavigationStore.getState().selection;

beforeEach(() => {
  vi.clearAllMocks();
  client = createQueryClient();
  client.setQueryData(queryKeys.tasks, [stored]);
  client.setQueryData(queryKeys.projects, [alpha]);
  client.setQueryData(queryKeys.areas, [home]);
  useNavigationStore.getState().resetNavigation();
  useTaskDetailStore.getState().closeTask();
  core.createTask.mockImplementation(async (options: CreateTaskOptions) =>
    makeTask({ id: 'new', title: options.title ?? '', status: options.status ?? 'inbox' }),
  );
});

describe('a new-task link', () => {
  it.each<[string, string, object, Selection]>([
    ['no parameters', '', { title: 'New Task', status: 'inbox' }, { type: 'nav', id: 'inbox' }],
    [
      'a project matched in any case',
      'project=alpha&status=ready',
      { status: 'ready', projectId: 'Alpha', areaId: null },
      { type: 'project', id: 'p1' },
    ],
    ['an unknown project', 'project=beta&status=ready', { projectId: null }, { type: 'no-area' }],
    ['a project but no status', 'project=alpha', { status: 'inbox' }, { type: 'nav', id: 'inbox' }],
    ['an area', 'area=HOME&status=ready', { areaId: 'Home' }, { type: 'area', id: 'a1' }],
    ['status done alone', 'status=done', { status: 'done' }, { type: 'no-area' }],
    [
      'a date no calendar has',
      'title=Buy+milk&status=ready&due=2025-13-45',
      { title: 'Buy milk', due: null },
      { type: 'no-area' },
    ],
  ])('with %s', async (_what, query, sent, shown) => {
    expect(await run(`pellix://new?${query}`)).toEqual({ ok: true });
    expect(core.createTask).toHaveBeenCalledWith(expect.objectContaining(sent), expect.any(String));
    expect(selection()).toEqual(shown);
    expect(useTaskDetailStore.getState()).toMatchObject({
      openTaskId: 'new',
      pendingFocusField: 'title',
    });
    expect(client.getQueryData<Task[]>(queryKeys.tasks)?.map((t) => t.id)).toEqual(['t9', 'new']);
  });

  it('writes the body afterwards and keeps the task when that write is refused', async () => {
    core.updateTask.mockRejectedValue(commandError('update_task', { type: 'io', message: 'x' }));
    expect(await run('pellix://new?title=A&body=Notes')).toEqual({ ok: true });
    // The body joins the creation's step.
    const [, step] = core.createTask.mock.calls[0]!;
    expect(core.updateTask).toHaveBeenCalledWith({ id: 'new', body: 'Notes' }, step);
    expect(useTaskDetailStore.getState().openTaskId).toBe('new');
  });

  it('fails and stays put when the core refuses the task', async () => {
    core.createTask.mockRejectedValue(commandError('create_task', { type: 'io', message: 'x' }));
    expect((await run('pellix://new?title=A')).ok).toBe(false);
    expect(selection()).toEqual(TODAY);
    expect(useTaskDetailStore.getState().openTaskId).toBeNull();
  });
});

describe('an open link', () => {
  it.each<[string, string, Selection, string | null]>([
    ['a task goes to its home view', '/v/tasks/Stored.md', { type: 'project', id: 'p1' }, 't9'],
    ['a project to its page', '/v/projects/Alpha.md', { type: 'project', id: 'p1' }, null],
    ['an area to its page', '/v/areas/Home.md', { type: 'area', id: 'a1' }, null],
  ])('%s', async (_what, path, shown, openTaskId) => {
    expect(await run(`pellix://open?path=${encodeURIComponent(path)}`)).toEqual({ ok: true });
    expect(selection()).toEqual(shown);
    expect(useTaskDetailStore.getState().openTaskId).toBe(openTaskId);
  });

  it('fails for a path nothing has, and for an invalid link', async () => {
    expect((await run('pellix://open?path=%2Fv%2Ftasks%2FGone.md')).ok).toBe(false);
    expect((await run('pellix://Open?view=inbox')).ok).toBe(false);
    expect(selection()).toEqual(TODAY);
  });

  it('shows a named view', async () => {
    await run('pellix://open?view=no-area');
    expect(selection()).toEqual({ type: 'no-area' });
    await run('pellix://open?view=calendar');
    expect(selection()).toEqual({ type: 'nav', id: 'calendar' });
  });
});
