import { beforeEach, describe, expect, it, vi } from 'vitest';
import { coreCommands, emit } from '../platform';
import { commandError } from '../test-support/mock-core';
import { makeArea, makeProject, makeTask } from '../test-support/records';
import { EMPTY_ENTRY } from './entry-form';
import { areaOptions, projectOptions } from './entry-options';
import { saveEntry } from './save-entry';

vi.mock('../platform', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../platform')>();
  const { mockCoreCommands } = await import('../test-support/mock-core');
  return { ...actual, coreCommands: mockCoreCommands(), emit: vi.fn(() => Promise.resolve()) };
});

const core = vi.mocked(coreCommands);
const emitted = vi.mocked(emit);
const projects = [makeProject({ id: 'p1', title: 'Alpha' })];
const areas = [makeArea({ id: 'a1', title: 'Home', status: 'active' })];

beforeEach(() => vi.clearAllMocks());

describe('saving a quick entry', () => {
  it('creates with titles for project and area, adds the notes, then announces the first answer', async () => {
    const created = makeTask({ id: 'new', title: 'Buy milk' });
    core.createTask.mockResolvedValue(created);
    core.updateTask.mockResolvedValue({ ...created, body: 'two litres' });
    const order: string[] = [];
    core.createTask.mockImplementation(async () => (order.push('create'), created));
    core.updateTask.mockImplementation(async () => (order.push('update'), created));
    emitted.mockImplementation(async () => void order.push('emit'));

    const task = await saveEntry(
      {
        ...EMPTY_ENTRY,
        title: '  Buy\nmilk  ',
        notes: ' two litres\n',
        projectId: 'p1',
        areaId: 'a1',
        due: '2026-01-02',
        reminder: '2026-01-02T08:30',
      },
      projects,
      areas,
    );

    expect(task).toEqual(created);
    expect(order).toEqual(['create', 'update', 'emit']);
    expect(core.createTask).toHaveBeenCalledWith({
      title: 'Buy\nmilk',
      status: 'inbox',
      projectId: 'Alpha',
      areaId: 'Home',
      scheduled: null,
      due: '2026-01-02',
      deferUntil: null,
      reminder: '2026-01-02T08:30',
    });
    expect(core.updateTask).toHaveBeenCalledWith(
      expect.objectContaining({ id: 'new', body: 'two litres', title: null, status: null }),
    );
    expect(emitted).toHaveBeenCalledWith('task-created', created);
  });

  it('sends no body call without notes, and nothing at all for a blank title', async () => {
    core.createTask.mockResolvedValue(makeTask({ id: 'n' }));
    await saveEntry({ ...EMPTY_ENTRY, title: 'x', notes: '   ' }, projects, areas);
    expect(core.updateTask).not.toHaveBeenCalled();

    vi.clearAllMocks();
    expect(await saveEntry({ ...EMPTY_ENTRY, title: '   ' }, projects, areas)).toBeNull();
    expect(core.createTask).not.toHaveBeenCalled();
  });

  it('a refused create announces nothing; a refused body still announces the task', async () => {
    core.createTask.mockRejectedValueOnce(commandError('create_task', { type: 'io' }));
    expect(await saveEntry({ ...EMPTY_ENTRY, title: 'x' }, projects, areas)).toBeNull();
    expect(emitted).not.toHaveBeenCalled();

    const created = makeTask({ id: 'n' });
    core.createTask.mockResolvedValue(created);
    core.updateTask.mockRejectedValue(commandError('update_task', { type: 'io' }));
    expect(await saveEntry({ ...EMPTY_ENTRY, title: 'x', notes: 'n' }, projects, areas)).toEqual(
      created,
    );
    expect(emitted).toHaveBeenCalledWith('task-created', created);
  });
});

describe('picker options', () => {
  it('leave out done projects and inactive areas unless chosen, which then come first', () => {
    const all = [
      makeProject({ id: 'p1', status: 'ready' }),
      makeProject({ id: 'p2', status: 'done' }),
    ];
    expect(projectOptions(all, null).map((o) => o.value)).toEqual(['p1']);
    expect(projectOptions(all, 'p2').map((o) => o.value)).toEqual(['p2', 'p1']);
    const zones = [
      makeArea({ id: 'a1', status: 'active' }),
      makeArea({ id: 'a2', status: 'archived' }),
    ];
    expect(areaOptions(zones, null).map((o) => o.value)).toEqual(['a1']);
    expect(areaOptions(zones, 'a2').map((o) => o.value)).toEqual(['a2', 'a1']);
  });
});
