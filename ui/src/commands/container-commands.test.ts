import { describe, expect, it } from 'vitest';
import { useDisplayOrderStore } from '../state/display-order-store';
import { makeArea, makeProject, makeTask } from '../test-support/records';
import { containerCommands } from './container-commands';
import { testContext } from './test-context';
import type { CommandContext } from './types';

const run = (id: string, context: CommandContext) =>
  containerCommands.find((command) => command.id === id)!.execute(context);

const home = makeArea({ id: 'a1', title: 'Home' });
const kitchen = makeProject({ id: 'p1', title: 'Kitchen', area: '[[Home]]' });
const tasks = [
  makeTask({ id: 't1', title: 'Paint', area: 'Home' }),
  makeTask({ id: 't2', title: 'Sand', area: '[[areas/Home|h]]' }),
  makeTask({ id: 't3', title: 'Other', area: '[[Work]]' }),
  makeTask({ id: 't4', title: 'Tile', project: '[[Kitchen]]' }),
  // Longer titles that hold the area's name another area.
  makeTask({ id: 't5', title: 'Essay', area: '[[Homework]]' }),
];
const renovation = makeProject({ id: 'p2', title: 'Roof', area: '[[Home Renovation]]' });

describe('area and project commands', () => {
  it('deletes only after a confirmation that counts what refers to the entity', async () => {
    for (const confirmed of [false, true]) {
      const context = testContext({
        areas: [home],
        projects: [kitchen, renovation],
        tasks,
        shown: { type: 'area', entity: home },
        confirmed,
      });
      await run('delete-area', context);
      expect(context.confirm).toHaveBeenCalledWith(
        expect.objectContaining({
          message:
            'Tasks that refer to it: 2; projects: 1. They keep their reference and show under No Area.',
        }),
      );
      if (confirmed)
        expect(context.deleteContainer).toHaveBeenCalledWith({ type: 'area', entity: home });
      else expect(context.deleteContainer).not.toHaveBeenCalled();
    }
  });

  it('offers each command only where it has something to act on', () => {
    const onArea = testContext({ shown: { type: 'area', entity: home } });
    const onProject = testContext({ shown: { type: 'project', entity: kitchen } });
    const nowhere = testContext();
    const available = (context: CommandContext) =>
      containerCommands
        .filter((command) => command.isAvailable?.(context) ?? true)
        .map((command) => command.id);
    expect(available(onArea)).toEqual([
      'new-area',
      'new-project',
      'rename-container',
      'delete-area',
    ]);
    expect(available(onProject)).toEqual([
      'new-area',
      'new-project',
      'rename-container',
      'delete-project',
    ]);
    expect(available(nowhere)).toEqual(['new-area', 'new-project']);
  });

  it('creates a project in the area it was asked from, else without area', async () => {
    const inArea = testContext({ shown: { type: 'area', entity: home } });
    await run('new-project', inArea);
    expect(inArea.createContainer).toHaveBeenCalledWith('project', 'Home');
    const onProject = testContext({ shown: { type: 'project', entity: kitchen } });
    await run('new-project', onProject);
    expect(onProject.createContainer).toHaveBeenCalledWith('project', null);
  });
});

describe('stored orders after an id moved', () => {
  it('name the new id in every list and key', () => {
    const store = useDisplayOrderStore.getState();
    store.resetAllOrder();
    store.setInboxOrder(['t1', 'old', 't2']);
    store.setProjectTaskOrder('old', ['x']);
    store.setKanbanColumnOrder('project-old', 'ready', ['old']);
    store.setSidebarProjectOrder('a', ['old', 'p2']);
    useDisplayOrderStore.getState().replaceId('old', 'new');
    const orders = useDisplayOrderStore.getState();
    expect(orders.inboxOrder).toEqual(['t1', 'new', 't2']);
    expect(orders.projectTaskOrder).toEqual({ new: ['x'] });
    expect(orders.kanbanColumnOrder).toEqual({ 'project-new': { ready: ['new'] } });
    expect(orders.sidebarProjectOrder).toEqual({ a: ['new', 'p2'] });
  });
});
