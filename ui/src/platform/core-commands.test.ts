import { describe, expect, it, vi } from 'vitest';
import { invoke } from './bridge';
import { coreCommands } from './core-commands';

vi.mock('./bridge', () => ({ invoke: vi.fn().mockResolvedValue(null) }));

describe('core commands', () => {
  it('sends each positional argument under its name from the command table', async () => {
    await coreCommands.deleteTask('t1', true);
    await coreCommands.initVault('/t', '/p', '/a', null);
    await coreCommands.listTasks();
    expect(vi.mocked(invoke).mock.calls).toEqual([
      ['delete_task', { id: 't1', permanent: true }],
      ['init_vault', { tasksDir: '/t', projectsDir: '/p', areasDir: '/a', ignore: null }],
      ['list_tasks', {}],
    ]);
  });
});
