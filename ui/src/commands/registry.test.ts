import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { makeArea, makeProject, makeTask } from '../test-support/records';
import { translate } from '../text/i18n';
import { registerMainWindowCommands } from './index';
import {
  clearCommands,
  executeCommand,
  getAllCommands,
  getCommandLabel,
  registerCommands,
} from './registry';
import { groupForPalette } from './palette-groups';
import { testContext } from './test-context';
import type { Command } from './types';

const command = (id: string, extra: Partial<Command> = {}): Command => ({
  id,
  labelKey: `_dynamic:${id}`,
  execute: () => undefined,
  ...extra,
});

const ids = (list: Command[]) => list.map((c) => c.id);

afterEach(() => clearCommands());

describe('registry', () => {
  it('keeps registration order and replaces a known id in its first place', () => {
    registerCommands([command('a'), command('b'), command('c')]);
    registerCommands([command('b', { labelKey: '_dynamic:B again' }), command('d')]);
    const all = getAllCommands(testContext());
    expect(ids(all)).toEqual(['a', 'b', 'c', 'd']);
    expect(getCommandLabel(all[1]!, translate)).toBe('B again');
  });

  it('lists dynamic commands for active areas then active projects, after the registered ones', () => {
    registerCommands([command('a')]);
    const context = testContext({
      areas: [
        makeArea({ id: 'work', title: 'Work', status: 'active' }),
        makeArea({ id: 'old', title: 'Old', status: 'archived' }),
        makeArea({ id: 'home', title: 'Home', status: null }),
      ],
      projects: [
        makeProject({ id: 'p1', title: 'Launch', status: 'in-progress' }),
        makeProject({ id: 'p2', title: 'Done one', status: 'done' }),
        makeProject({ id: 'p3', title: 'Paused', status: 'paused' }),
      ],
    });
    const all = getAllCommands(context);
    expect(ids(all)).toEqual([
      'a',
      'navigate-area-work',
      'navigate-area-home',
      'navigate-project-p1',
    ]);
    expect(all[3]!.keywords).toEqual(['project', 'navigate', 'go', 'launch']);
  });

  it('leaves out commands whose availability test fails', () => {
    registerCommands([command('yes'), command('no', { isAvailable: () => false })]);
    expect(ids(getAllCommands(testContext()))).toEqual(['yes']);
  });
});

describe('executeCommand', () => {
  it('runs a command and reports each kind of failure in words', async () => {
    const ran: string[] = [];
    registerCommands([
      command('ok', { execute: async () => void ran.push('ok') }),
      command('off', { isAvailable: () => false }),
      command('throws', {
        execute: () => {
          throw new Error('disk full');
        },
      }),
      command('throws-bare', {
        execute: () => Promise.reject(new Error('')),
      }),
    ]);
    const context = testContext();
    expect(await executeCommand('ok', context)).toEqual({ success: true });
    expect(ran).toEqual(['ok']);
    expect(await executeCommand('nope', context)).toEqual({
      success: false,
      error: "Command 'nope' not found",
    });
    expect(await executeCommand('off', context)).toEqual({
      success: false,
      error: "Command 'off' is not available",
    });
    expect(await executeCommand('throws', context)).toEqual({
      success: false,
      error: "Failed to execute command 'throws': disk full",
    });
    expect(await executeCommand('throws-bare', context)).toEqual({
      success: false,
      error: "Failed to execute command 'throws-bare': Unknown error",
    });
  });

  it('finds an area command while the area is active, and not once it is archived', async () => {
    const context = testContext({
      areas: [makeArea({ id: 'w', title: 'Work', status: 'active' })],
    });
    expect(await executeCommand('navigate-area-w', context)).toEqual({ success: true });
    expect(context.navigateToArea).toHaveBeenCalledWith('w');
    const archived = testContext({
      areas: [makeArea({ id: 'w', title: 'Work', status: 'archived' })],
    });
    expect(await executeCommand('navigate-area-w', archived)).toEqual({
      success: false,
      error: "Command 'navigate-area-w' not found",
    });
  });
});

describe('getAllCommands with the main window commands', () => {
  beforeEach(() => registerMainWindowCommands());

  it.each([
    ['week', ['navigate-this-week'], ['navigate-calendar']],
    ['orphan', ['navigate-no-area'], ['navigate-today']],
    ['WEEK', ['navigate-this-week'], []],
    ['clipboard', ['copy-task-title'], []],
    ['  ', ['create-task', 'navigate-calendar'], []],
  ])('the query %j finds %j and not %j', (query, found, missing) => {
    const tasks = [makeTask({ id: 't1', title: 'A task' })];
    const context = testContext({ tasks, openTaskId: 't1' });
    const result = ids(getAllCommands(context, query, translate));
    for (const id of found) expect(result).toContain(id);
    for (const id of missing) expect(result).not.toContain(id);
  });

  it('matches a dynamic label by its literal text and keeps a query untrimmed', () => {
    const context = testContext({ areas: [makeArea({ id: 'h', title: 'Home Base' })] });
    expect(ids(getAllCommands(context, 'home b', translate))).toEqual(['navigate-area-h']);
    expect(ids(getAllCommands(context, 'base ', translate))).toEqual([]);
  });

  it('offers task commands only while a task is open and no text field has focus', () => {
    const tasks = [makeTask({ id: 't1', title: 'A task' })];
    const taskIds = () => ids(getAllCommands(testContext({ tasks, openTaskId: 't1' })));
    expect(ids(getAllCommands(testContext({ tasks })))).not.toContain('delete-task');
    expect(taskIds()).toContain('delete-task');
    const input = document.createElement('input');
    document.body.append(input);
    input.focus();
    expect(taskIds()).not.toContain('delete-task');
    expect(taskIds()).not.toContain('copy-file-path');
    input.setAttribute('data-command-palette-input', '');
    expect(taskIds()).toContain('delete-task');
    input.remove();
  });

  it('offers file commands but not task commands for a project menu target', () => {
    const context = testContext();
    context.setContextMenuTarget({ type: 'project', entity: makeProject({ id: 'p', title: 'P' }) });
    const result = ids(getAllCommands(context));
    expect(result).toContain('copy-file-path');
    expect(result).toContain('reveal-in-finder');
    expect(result).not.toContain('open-in-obsidian');
    expect(result).not.toContain('delete-task');
  });
});

describe('groupForPalette', () => {
  it('puts navigation first, areas second, and unknown groups after other', () => {
    registerMainWindowCommands();
    const context = testContext({
      areas: [makeArea({ id: 'w', title: 'Go Work' })],
      tasks: [makeTask({ id: 't1', title: 'A task' })],
      openTaskId: 't1',
    });
    const groups = groupForPalette(getAllCommands(context)).map(([group]) => group);
    expect(groups).toEqual([
      'navigation',
      'areas',
      'tasks',
      'view',
      'settings',
      'help',
      'app',
      'other',
      'file',
      'clipboard',
    ]);
    const found = groupForPalette(getAllCommands(context, 'go', translate)).map(([g]) => g);
    expect(found.slice(0, 2)).toEqual(['navigation', 'areas']);
  });
});
