import { beforeEach, describe, expect, it } from 'vitest';
import { useDisplayOrderStore } from './display-order-store';
import { useViewModeStore, viewModeOf } from './view-mode-store';

const stored = (key: string) => JSON.parse(window.localStorage.getItem(key) ?? 'null') as unknown;
const store = (key: string, value: unknown) =>
  window.localStorage.setItem(key, JSON.stringify(value));

beforeEach(async () => {
  window.localStorage.clear();
  useViewModeStore.setState({ modes: {} });
  useDisplayOrderStore.getState().resetAllOrder();
  window.localStorage.clear();
});

describe('view-mode-store', () => {
  const modeOf = (key: 'area' | 'project' | 'this-week') =>
    viewModeOf(useViewModeStore.getState().modes, key);

  it('restores stored modes and defaults the keys it lacks', async () => {
    store('view-mode-storage', { state: { modes: { project: 'kanban' } }, version: 1 });
    await useViewModeStore.persist.rehydrate();
    expect(modeOf('project')).toBe('kanban');
    expect(modeOf('area')).toBe('list');
    expect(modeOf('this-week')).toBe('calendar');
  });

  it.each([
    ['another version', { state: { modes: { area: 'kanban' } }, version: 2 }],
    ['no version', { state: { modes: { area: 'kanban' } } }],
    ['version "1" as text', { state: { modes: { area: 'kanban' } }, version: '1' }],
    ['no modes field', { state: {}, version: 1 }],
    ['modes that is not an object', { state: { modes: 'kanban' }, version: 1 }],
    ['a mode the key does not allow', { state: { modes: { area: 'calendar' } }, version: 1 }],
  ])('falls back to the defaults for %s', async (_case, value) => {
    store('view-mode-storage', value);
    await useViewModeStore.persist.rehydrate();
    expect(modeOf('area')).toBe('list');
    expect(modeOf('this-week')).toBe('calendar');
  });

  it('writes the whole state with version 1 on every change', () => {
    useViewModeStore.getState().setViewMode('this-week', 'kanban');
    expect(stored('view-mode-storage')).toEqual({
      state: { modes: { 'this-week': 'kanban' } },
      version: 1,
    });
  });
});

describe('display-order-store', () => {
  it.each([
    ['another version', 0],
    ['no version', undefined],
    ['version "1" as text', '1'],
  ])('discards a stored value with %s', async (_case, version) => {
    store('display-order-storage', { state: { inboxOrder: ['a'] }, version });
    await useDisplayOrderStore.persist.rehydrate();
    expect(useDisplayOrderStore.getState().inboxOrder).toBeNull();
  });

  it('lets each stored field replace its default', async () => {
    store('display-order-storage', {
      state: { inboxOrder: ['b', 'a'], areaTaskOrder: { a1: ['t'] } },
      version: 1,
    });
    await useDisplayOrderStore.persist.rehydrate();
    const state = useDisplayOrderStore.getState();
    expect(state.inboxOrder).toEqual(['b', 'a']);
    expect(state.areaTaskOrder).toEqual({ a1: ['t'] });
    expect(state.projectTaskOrder).toBeNull();
  });

  it('replaces only the given key and clears the headings when the last one goes', () => {
    const orders = useDisplayOrderStore.getState();
    orders.setKanbanColumnOrder('board', 'todo', ['1']);
    orders.setKanbanColumnOrder('board', 'done', ['2']);
    orders.setTodayHeading('h1', { title: 'Morning' });
    useDisplayOrderStore.getState().deleteTodayHeading('h1');
    const state = useDisplayOrderStore.getState();
    expect(state.kanbanColumnOrder).toEqual({ board: { todo: ['1'], done: ['2'] } });
    expect(state.todayHeadings).toBeNull();
    expect(stored('display-order-storage')).toMatchObject({
      version: 1,
      state: { todayHeadings: null, kanbanColumnOrder: { board: { todo: ['1'], done: ['2'] } } },
    });
  });
});
