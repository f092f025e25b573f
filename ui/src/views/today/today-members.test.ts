import { describe, expect, test } from 'vitest';
import { makeTask } from '../../test-support/records';
import { splitTodaySections, todaySectionOf } from './today-members';

// Late evening, local time: a day boundary in UTC falls between local "today" and the
// next day in time zones east or west of it.
const now = new Date(2025, 4, 14, 23, 30);

describe('todaySectionOf', () => {
  test.each([
    ['scheduled today', { scheduled: '2025-05-14' }, 'scheduled-today'],
    [
      'scheduled today and due yesterday',
      { scheduled: '2025-05-14', due: '2025-05-13' },
      'scheduled-today',
    ],
    ['scheduled today with a time of day', { scheduled: '2025-05-14T09:00' }, null],
    ['scheduled tomorrow', { scheduled: '2025-05-15' }, null],
    ['due yesterday', { due: '2025-05-13' }, 'overdue-due-today'],
    ['due today with a time', { due: '2025-05-14T08:00:00' }, 'overdue-due-today'],
    ['due tomorrow', { due: '2025-05-15' }, null],
    [
      'due today and deferred until today',
      { due: '2025-05-14', deferUntil: '2025-05-14' },
      'overdue-due-today',
    ],
    ['deferred until today', { deferUntil: '2025-05-14' }, 'became-available-today'],
    ['deferred until yesterday', { deferUntil: '2025-05-13' }, null],
    ['an unreadable due date', { due: 'soon' }, null],
    ['no dates', {}, null],
    [
      'an inbox task scheduled today',
      { status: 'inbox', scheduled: '2025-05-14' },
      'scheduled-today',
    ],
    ['a blocked task due today', { status: 'blocked', due: '2025-05-14' }, 'overdue-due-today'],
    ['a done task scheduled today', { status: 'done', scheduled: '2025-05-14' }, null],
    ['a dropped task due yesterday', { status: 'dropped', due: '2025-05-13' }, null],
  ] as const)('%s', (_name, fields, section) => {
    expect(todaySectionOf(makeTask({ id: 't', status: 'ready', ...fields }), now)).toBe(section);
  });
});

test('splitTodaySections keeps base order within each section', () => {
  const tasks = [
    makeTask({ id: 'a', status: 'ready', due: '2025-05-01' }),
    makeTask({ id: 'b', status: 'ready', scheduled: '2025-05-14' }),
    makeTask({ id: 'c', status: 'ready', due: '2025-05-14' }),
    makeTask({ id: 'd', status: 'ready', scheduled: '2025-05-14' }),
  ];
  const sections = splitTodaySections(tasks, now);
  expect(sections['scheduled-today'].map((task) => task.id)).toEqual(['b', 'd']);
  expect(sections['overdue-due-today'].map((task) => task.id)).toEqual(['a', 'c']);
  expect(sections['became-available-today']).toEqual([]);
});
