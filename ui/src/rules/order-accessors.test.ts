import { describe, expect, it } from 'vitest';
import { makeArea, makeProject } from '../test-support/records';
import { calendarOrder, nextDayOrders, type DayOrders } from './calendar-order';
import { columnOrder, keyedListOrder, listOrder } from './list-order';
import { ORPHAN_PROJECT_GROUP, sidebarOrder } from './sidebar-order';
import { todaySectionOrder, type TodaySectionId } from './today-sections';

const tasks = (...ids: string[]) => ids.map((id) => ({ id }));
const ids = (list: readonly { id: string }[]) => list.map((entry) => entry.id);

function recorder<A extends unknown[]>() {
  const calls: A[] = [];
  return { calls, write: (...args: A) => void calls.push(args) };
}

describe('flat and keyed lists', () => {
  it('merges the stored list and stores a new order whole', () => {
    const { calls, write } = recorder<[string[]]>();
    const order = listOrder(tasks('a', 'b', 'c'), ['b', 'a'], write);
    expect(order.orderedIds).toEqual(['b', 'a', 'c']);
    expect(ids(order.getOrderedTasks())).toEqual(['b', 'a', 'c']);
    order.setOrder(tasks('c', 'b', 'a'));
    expect(calls).toEqual([[['c', 'b', 'a']]]);
  });

  it('binds to one key of a keyed slot', () => {
    const { calls, write } = recorder<[string, string[]]>();
    const order = keyedListOrder(tasks('a', 'b'), { p1: ['b'], p2: ['a'] }, 'p1', write);
    expect(order.getOrderedTaskIds()).toEqual(['b', 'a']);
    order.setOrder(tasks('a', 'b'));
    expect(calls).toEqual([['p1', ['a', 'b']]]);
    expect(keyedListOrder(tasks('a', 'b'), null, 'p9', write).orderedIds).toEqual(['a', 'b']);
  });
});

describe('board columns', () => {
  it('merges each status under its own stored list', () => {
    const { calls, write } = recorder<[string, string[]]>();
    const order = columnOrder(
      { ready: tasks('a', 'b'), done: tasks('c', 'd') },
      { done: ['d'], blocked: ['x'] },
      write,
    );
    expect(order.orderedIdsByStatus).toEqual({ ready: ['a', 'b'], done: ['d', 'c'] });
    expect(ids(order.getOrderedTasksByStatus().done!)).toEqual(['d', 'c']);
    expect(order.getOrderedTaskIds('blocked')).toEqual([]);
    order.setColumnOrder('ready', tasks('b', 'a'));
    expect(calls).toEqual([['ready', ['b', 'a']]]);
  });
});

describe('Today sections with headings', () => {
  const sections = (scheduled: string[]): Record<TodaySectionId, { id: string }[]> => ({
    'scheduled-today': tasks(...scheduled),
    'overdue-due-today': tasks('o1', 'o2'),
    'became-available-today': [],
  });

  function today(stored: Record<string, string[]> | null, headings: Record<string, unknown>) {
    const orders = recorder<[TodaySectionId, string[]]>();
    const set = recorder<[string, unknown]>();
    const deleted = recorder<[string]>();
    const order = todaySectionOrder(sections(['a', 'b']), stored, headings, {
      setSectionOrder: orders.write,
      setHeading: set.write,
      deleteHeading: deleted.write,
      newHeadingId: () => 'new',
    });
    return { order, orders: orders.calls, set: set.calls, deleted: deleted.calls };
  }

  it('keeps heading entries in the first section and skips deleted headings', () => {
    const { order } = today(
      { 'scheduled-today': ['b', 'heading:h1', 'heading:gone', 'x'], 'overdue-due-today': ['o2'] },
      { h1: { id: 'h1', title: 'Morning', color: 'teal' } },
    );
    expect(
      order.getOrderedItems('scheduled-today').map((item) => `${item.type}:${item.id}`),
    ).toEqual(['task:b', 'heading:h1', 'task:a']);
    expect(ids(order.getOrderedTasks('scheduled-today'))).toEqual(['b', 'a']);
    expect(ids(order.getOrderedTasks('overdue-due-today'))).toEqual(['o2', 'o1']);
    // Heading entries only count in the section that holds headings.
    expect(order.getOrderedItems('overdue-due-today').map((item) => item.type)).toEqual([
      'task',
      'task',
    ]);
  });

  it('a first heading with nothing stored goes above every task', () => {
    const { order, orders, set } = today(null, {});
    expect(order.createHeading('scheduled-today')).toBe('new');
    expect(set).toEqual([['new', { id: 'new', title: '', color: 'default' }]]);
    expect(orders).toEqual([['scheduled-today', ['heading:new']]]);
  });

  it('a heading added to a stored order goes to the end of the stored list', () => {
    const { order, orders } = today({ 'scheduled-today': ['b'] }, {});
    order.createHeading('scheduled-today');
    expect(orders).toEqual([['scheduled-today', ['b', 'heading:new']]]);
  });

  it('updates merge fields and deleting removes the entry from the order', () => {
    const { order, orders, set, deleted } = today(
      { 'scheduled-today': ['heading:h1', 'a'] },
      { h1: { id: 'h1', title: 'Morning', color: 'teal' } },
    );
    order.updateHeading('h1', { color: 'red' });
    expect(set).toEqual([['h1', { id: 'h1', title: 'Morning', color: 'red' }]]);
    order.deleteHeading('scheduled-today', 'h1');
    expect(deleted).toEqual([['h1']]);
    expect(orders).toEqual([['scheduled-today', ['a']]]);
  });

  it('reads stored headings of any shape without failing', () => {
    const { order } = today(null, { h1: { title: 3, color: 'magenta' }, h2: 'junk' });
    expect(order.headings).toEqual({ h1: { id: 'h1', title: '', color: 'default' } });
  });
});

describe('sidebar', () => {
  const areas = [makeArea({ id: 'a1', title: 'Home' }), makeArea({ id: 'a2', title: 'Work' })];
  const projects = [
    makeProject({ id: 'p1', title: 'Kitchen', area: '[[Home]]' }),
    makeProject({ id: 'p2', title: 'Garden', area: '[[Home]]' }),
    makeProject({ id: 'p3', title: 'Launch', area: '[[Home Renovation]]' }),
    makeProject({ id: 'p4', title: 'Loose' }),
  ];

  function sidebar(projectOrders: Record<string, string[]> | null) {
    const areaWrites = recorder<[string[]]>();
    const projectWrites = recorder<[Record<string, string[]>]>();
    const order = sidebarOrder(areas, projects, ['a2'], projectOrders, {
      setAreaOrder: areaWrites.write,
      setProjectOrders: projectWrites.write,
    });
    return { order, areaWrites: areaWrites.calls, projectWrites: projectWrites.calls };
  }

  it('orders areas and each group by the reference rule', () => {
    const { order } = sidebar({ a1: ['p2'] });
    expect(ids(order.orderedAreas)).toEqual(['a2', 'a1']);
    expect(ids(order.getOrderedProjects('a1'))).toEqual(['p2', 'p1']);
    // A project whose area names no area (deleted, or renamed elsewhere) is listed with those
    // that have none, not nowhere.
    expect(ids(order.orderedOrphanProjects)).toEqual(['p3', 'p4']);
    expect(order.getOrderedProjects('gone')).toEqual([]);
  });

  it('reorders and moves with both groups in one write', () => {
    const { order, areaWrites, projectWrites } = sidebar(null);
    order.reorderAreas('a1', 'a2');
    order.reorderProjectsInArea('a1', 'p1', 'p2');
    order.moveProjectToArea('p2', 'a1', ORPHAN_PROJECT_GROUP, 0);
    expect(areaWrites).toEqual([[['a1', 'a2']]]);
    expect(projectWrites).toEqual([
      [{ a1: ['p2', 'p1'] }],
      [{ a1: ['p1'], [ORPHAN_PROJECT_GROUP]: ['p2', 'p3', 'p4'] }],
    ]);
  });
});

describe('calendar days', () => {
  it('keeps each day order while the dates stay, and rebuilds after navigation', () => {
    const placed = { '2025-03-10': ['a', 'b', 'c'], '2025-03-11': ['d'] };
    const previous = { '2025-03-10': ['c', 'x', 'a'] };
    expect(nextDayOrders(previous, placed, true)).toEqual({
      '2025-03-10': ['c', 'a', 'b'],
      '2025-03-11': ['d'],
    });
    expect(nextDayOrders(previous, placed, false)['2025-03-10']).toEqual(['a', 'b', 'c']);
  });

  it('reorders within a day, moves between days and finds insert positions', () => {
    const writes: DayOrders[] = [];
    const order = calendarOrder({ d1: ['a', 'b', 'c'], d2: ['x'] }, (next) => writes.push(next));
    expect(ids(order.getOrderedTasks('d1', tasks('c', 'b', 'a', 'n')))).toEqual([
      'a',
      'b',
      'c',
      'n',
    ]);
    expect(order.getInsertIndex('d1', 'b')).toBe(1);
    expect(order.getInsertIndex('d1', 'zz')).toBe(3);
    order.reorderTasksInDay('d1', 'a', 'c');
    order.moveTaskToDay('b', 'd1', 'd2', 0);
    expect(writes).toEqual([
      { d1: ['b', 'c', 'a'], d2: ['x'] },
      { d1: ['a', 'c'], d2: ['b', 'x'] },
    ]);
  });
});
