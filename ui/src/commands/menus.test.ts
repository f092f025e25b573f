import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Menu, MenuItem } from '../platform';
import { makeArea, makeProject, makeTask } from '../test-support/records';
import { translate } from '../text/i18n';
import { buildAppMenu } from './app-menu';
import { createContextMenus, type ContextMenuShell } from './context-menu';
import { registerMainWindowCommands } from './index';
import { setPlatform } from './platform-info';
import { clearCommands } from './registry';
import { testContext } from './test-context';

const labels = (items: MenuItem[]) =>
  items.map((item) =>
    'separator' in item ? '---' : 'items' in item ? `${item.label}>` : item.label,
  );
const menuNamed = (menu: Menu[], label: string) => menu.find((m) => m.label === label)!;

beforeEach(() => {
  setPlatform('linux');
  registerMainWindowCommands();
});
afterEach(() => clearCommands());

describe('buildAppMenu', () => {
  const task = makeTask({ id: 't1', title: 'Write report' });

  it('holds only the standard Edit items while no task is open', () => {
    const edit = menuNamed(buildAppMenu(testContext({ tasks: [task] }), translate), 'Edit');
    expect(labels(edit.items)).toEqual([
      'Undo',
      'Redo',
      '---',
      'Cut',
      'Copy',
      'Paste',
      '---',
      'Select All',
    ]);
  });

  it('adds the task items to Edit and File once a task is open', () => {
    const menu = buildAppMenu(testContext({ tasks: [task], openTaskId: 't1' }), translate);
    expect(labels(menuNamed(menu, 'Edit').items)).toEqual([
      'Undo',
      'Redo',
      '---',
      'Cut',
      'Copy',
      'Copy Path',
      'Paste',
      '---',
      'Duplicate Task',
      '---',
      'Edit Scheduled Date',
      'Set Scheduled to Today',
      'Edit Due Date',
      'Edit Defer Date',
      'Edit Status',
      '---',
      'Select All',
    ]);
    const file = menuNamed(menu, 'File').items;
    expect(labels(file)).toEqual([
      'Create Task',
      'New Project',
      'New Area',
      '---',
      'Show in Files',
      'Open in Default App',
      '---',
      'Close Window',
    ]);
    // The file items carry no chord; commands with one show it.
    expect(file[4]).not.toHaveProperty('accelerator');
    expect(file[0]).toMatchObject({ id: 'create-task', accelerator: 'CmdOrCtrl+N' });
  });

  it('lists active areas and projects under Go, or a disabled placeholder', () => {
    const menu = buildAppMenu(
      testContext({
        areas: [
          makeArea({ id: 'a', title: 'Work' }),
          makeArea({ id: 'x', title: 'Old', status: 'archived' }),
        ],
        projects: [makeProject({ id: 'p', title: 'Done', status: 'done' })],
      }),
      translate,
    );
    const [areas, projects] = menuNamed(menu, 'Go').items as { label: string; items: MenuItem[] }[];
    expect(areas!.items).toEqual([{ id: 'navigate-area-a', label: 'Work' }]);
    expect(projects!.items).toEqual([
      { id: 'menu:menu.go.noProjects', label: 'No Projects', enabled: false },
    ]);
  });

  it('orders the seven menus and names the application', () => {
    const menu = buildAppMenu(testContext(), translate);
    expect(menu.map((m) => m.label)).toEqual([
      'Pellix',
      'File',
      'Edit',
      'View',
      'Go',
      'Window',
      'Help',
    ]);
    expect(labels(menu[0]!.items)).toEqual([
      'About Pellix',
      '---',
      'Check for Updates...',
      '---',
      'Open Preferences',
      '---',
      'Hide Pellix',
      'Hide Others',
      'Show All',
      '---',
      'Quit Pellix',
    ]);
  });
});

function fakeShell() {
  const popups: { items: MenuItem[]; resolve: (id: string | null) => void }[] = [];
  const shell: ContextMenuShell = {
    popup: (items) => new Promise((resolve) => popups.push({ items, resolve })),
    wait: () => Promise.resolve(),
    log: vi.fn(),
  };
  return { shell, popups };
}

describe('context menus', () => {
  const task = makeTask({ id: 't1', title: 'Write report', path: '/v/tasks/Write report.md' });

  it('offers a task the file, task and clipboard groups in order', async () => {
    const { shell, popups } = fakeShell();
    const context = testContext({ obsidian: true });
    const shown = createContextMenus(shell, translate).show(context, {
      type: 'task',
      entity: task,
    });
    await vi.waitFor(() => expect(popups).toHaveLength(1));
    expect(labels(popups[0]!.items)).toEqual([
      'Show in Files',
      'Open in Default App',
      'Open in Obsidian',
      '---',
      'Set Scheduled to Today',
      'Edit Scheduled Date',
      'Edit Due Date',
      'Edit Defer Date',
      'Edit Status',
      'Copy Task Title',
      'Duplicate Task',
      'Delete Task',
      '---',
      'Copy Path',
      'Copy Local URL',
      'Copy as Markdown',
    ]);
    expect(context.getContextMenuTarget()).toEqual({ type: 'task', entity: task });
    popups[0]!.resolve(null);
    await shown;
    expect(context.getContextMenuTarget()).toBeNull();
  });

  it('runs the chosen command on the menu target, not on the open task', async () => {
    const { shell, popups } = fakeShell();
    const other = makeTask({ id: 't2', title: 'Other' });
    const context = testContext({ tasks: [task, other], openTaskId: 't2' });
    const shown = createContextMenus(shell, translate).show(context, {
      type: 'task',
      entity: task,
    });
    await vi.waitFor(() => expect(popups).toHaveLength(1));
    popups[0]!.resolve('edit-due-date');
    await shown;
    expect(context.openTask).toHaveBeenCalledWith('t1');
    expect(context.focusField).toHaveBeenCalledWith('due');
  });

  it('offers a project the file and clipboard groups, with its rename and delete', async () => {
    const { shell, popups } = fakeShell();
    const project = makeProject({ id: 'p', title: 'Launch' });
    void createContextMenus(shell, translate).show(testContext(), {
      type: 'project',
      entity: project,
    });
    await vi.waitFor(() => expect(popups).toHaveLength(1));
    expect(labels(popups[0]!.items)).toEqual([
      'Show in Files',
      'Open in Default App',
      'Rename…',
      'Delete Project…',
      '---',
      'Copy Path',
      'Copy Local URL',
      'Copy as Markdown',
    ]);
  });

  it('drops a request while an earlier menu is still open, then takes the next one', async () => {
    const { shell, popups } = fakeShell();
    const menus = createContextMenus(shell, translate);
    const context = testContext();
    const first = menus.show(context, { type: 'task', entity: task });
    await vi.waitFor(() => expect(popups).toHaveLength(1));
    await menus.show(context, { type: 'area', entity: makeArea({ id: 'a', title: 'Work' }) });
    expect(popups).toHaveLength(1);
    popups[0]!.resolve(null);
    await first;
    void menus.show(context, { type: 'area', entity: makeArea({ id: 'a', title: 'Work' }) });
    await vi.waitFor(() => expect(popups).toHaveLength(2));
  });
});
