import { describe, expect, it } from 'vitest';
import { makeTask } from '../test-support/records';
import {
  calendarVariant,
  dueByDay,
  monthWeeks,
  placedByDay,
  placementDay,
  thisWeekTasks,
  weekDays,
} from './calendar-days';

// Runs under the machine's zone and again under UTC+14 and UTC-11 (see `npm test`).
const local = (year: number, month: number, day: number, hour = 12) =>
  new Date(year, month - 1, day, hour);

describe('placement', () => {
  it.each([
    [
      'scheduled wins over defer',
      { scheduled: '2025-05-05', deferUntil: '2025-05-03' },
      '2025-05-05',
    ],
    ['deferred only', { deferUntil: '2025-05-03' }, '2025-05-03'],
    ['due only is not placed', { due: '2025-05-03' }, null],
    ['dropped is never placed', { scheduled: '2025-05-05', status: 'dropped' as const }, null],
    ['a time of day stays on its local day', { scheduled: '2025-05-05T23:30:00' }, '2025-05-05'],
    ['unreadable text is no date', { scheduled: 'soon' }, null],
  ])('%s', (_name, fields, expected) => {
    expect(placementDay(makeTask({ id: 't', status: 'ready', ...fields }))).toBe(expected);
  });

  it('groups placed and open due tasks by shown day in base order', () => {
    const tasks = [
      makeTask({ id: 'a', scheduled: '2025-05-06', due: '2025-05-05' }),
      makeTask({ id: 'b', scheduled: '2025-05-05' }),
      makeTask({ id: 'c', deferUntil: '2025-05-06', due: '2025-05-05' }),
      makeTask({ id: 'd', scheduled: '2025-06-01', due: '2025-05-06' }),
      makeTask({ id: 'e', status: 'done', due: '2025-05-06' }),
    ];
    const shown = ['2025-05-05', '2025-05-06'];
    expect(placedByDay(tasks, shown)).toEqual({
      '2025-05-05': ['b'],
      '2025-05-06': ['a', 'c'],
    });
    expect(placedByDay(tasks, ['2025-06-01', '2025-06-02'])).toEqual({
      '2025-06-01': ['d'],
      '2025-06-02': [],
    });
    const due = dueByDay(tasks, shown);
    expect(
      Object.fromEntries(
        Object.entries(due).map(([day, list]) => [day, list.map((task) => task.id)]),
      ),
    ).toEqual({
      '2025-05-05': ['a', 'c'],
      '2025-05-06': ['d'],
    });
  });

  it('reads a changed task list afresh', () => {
    const before = [makeTask({ id: 'a', scheduled: '2025-05-05' })];
    expect(placedByDay(before, ['2025-05-05'])).toEqual({ '2025-05-05': ['a'] });
    const after = [makeTask({ id: 'a', scheduled: '2025-05-06' })];
    expect(placedByDay(after, ['2025-05-05', '2025-05-06'])).toEqual({
      '2025-05-05': [],
      '2025-05-06': ['a'],
    });
  });
});

describe('card variant', () => {
  const now = local(2025, 5, 5);
  it.each([
    ['done', { status: 'done' as const, scheduled: '2025-05-05', due: '2025-05-01' }, 'done'],
    ['deferred without a scheduled day', { deferUntil: '2025-05-06' }, 'deferred'],
    ['scheduled and due today', { scheduled: '2025-05-05', due: '2025-05-05' }, 'overdue'],
    ['scheduled and due tomorrow', { scheduled: '2025-05-05', due: '2025-05-06' }, 'default'],
    ['due yesterday but not scheduled', { due: '2025-05-04' }, 'default'],
  ])('%s', (_name, fields, expected) => {
    expect(calendarVariant(makeTask({ id: 't', status: 'ready', ...fields }), now)).toBe(expected);
  });
});

describe('weeks and months', () => {
  it('starts the week on Monday', () => {
    expect(weekDays(local(2025, 5, 7, 0))).toEqual([
      '2025-05-05',
      '2025-05-06',
      '2025-05-07',
      '2025-05-08',
      '2025-05-09',
      '2025-05-10',
      '2025-05-11',
    ]);
    expect(weekDays(local(2025, 5, 11, 23))[0]).toBe('2025-05-05');
  });

  it('starts the month grid on the 1st when it is a Monday', () => {
    const weeks = monthWeeks(local(2025, 9, 15));
    expect(weeks[0]![0]).toBe('2025-09-01');
    expect(weeks.at(-1)!.at(-1)).toBe('2025-10-05');
    expect(weeks).toHaveLength(5);
  });

  it('pads a month to whole weeks on both sides', () => {
    const weeks = monthWeeks(local(2025, 2, 1, 0));
    expect(weeks[0]![0]).toBe('2025-01-27');
    expect(weeks.at(-1)!.at(-1)).toBe('2025-03-02');
    expect(weeks.flat()).toHaveLength(35);
  });

  it('takes a Wednesday week from Monday to Sunday on the board', () => {
    const wednesday = local(2025, 5, 7);
    const tasks = [
      makeTask({ id: 'due-monday', due: '2025-05-05' }),
      makeTask({ id: 'next-monday', scheduled: '2025-05-12' }),
      makeTask({ id: 'sunday', status: 'done', scheduled: '2025-05-11T23:30:00' }),
      makeTask({ id: 'unreadable', scheduled: '2025-05-04', due: 'someday' }),
    ];
    expect(thisWeekTasks(tasks, wednesday).map((task) => task.id)).toEqual([
      'due-monday',
      'sunday',
    ]);
  });
});
