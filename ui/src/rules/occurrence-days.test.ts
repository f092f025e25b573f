import { describe, expect, it } from 'vitest';
import type { Task } from '../platform';
import { makeTask } from '../test-support/records';
import { occurrencesByDay, repeatSignature } from './occurrence-days';

const WEEK = ['2027-01-11', '2027-01-12', '2027-01-13', '2027-01-14', '2027-01-15'];
const weekly = (fields: Partial<Task> & { id: string }) =>
  makeTask({ status: 'ready', recurrence: 'FREQ=WEEKLY', ...fields });

/** The shown days with faint cards, each with its tasks' ids. */
const placed = (tasks: Task[], occurrences: Record<string, string[]>) =>
  Object.fromEntries(
    Object.entries(occurrencesByDay(tasks, occurrences, WEEK)).map(([day, cards]) => [
      day,
      cards.map((task) => task.id),
    ]),
  );

describe('faint cards of repeating tasks', () => {
  it('go on the answered days that are shown, in the order of the task list', () => {
    const tasks = [
      weekly({ id: 'b', scheduled: '2027-01-05' }),
      weekly({ id: 'a', scheduled: '2027-01-06' }),
    ];
    const answer = {
      a: ['2027-01-13', '2027-01-20'],
      b: ['2027-01-10', '2027-01-12', '2027-01-13'],
    };
    expect(placed(tasks, answer)).toEqual({
      '2027-01-12': ['b'],
      '2027-01-13': ['b', 'a'],
    });
  });

  it.each([
    ['scheduled: on the date itself', { scheduled: '2027-01-06' }, { '2027-01-13': ['t'] }],
    ['deferred only', { deferUntil: '2027-01-06' }, { '2027-01-13': ['t'] }],
    [
      // The anchor is the due date; the card goes where the defer date will be, a day before.
      'deferred and due: the defer date keeps its distance',
      { deferUntil: '2027-01-05', due: '2027-01-06' },
      { '2027-01-12': ['t'] },
    ],
    ['due only: the calendars do not place it', { due: '2027-01-06' }, {}],
    ['no longer repeating', { scheduled: '2027-01-06', recurrence: null }, {}],
    [
      'a rule that cannot be used',
      { scheduled: '2027-01-06', recurrenceProblem: 'not a rule' },
      {},
    ],
  ])('%s', (_name, fields, expected) => {
    expect(placed([weekly({ id: 't', ...fields })], { t: ['2027-01-13'] })).toEqual(expected);
  });

  it('ask again only when what moves the occurrences changes', () => {
    const task = weekly({ id: 't', scheduled: '2027-01-06' });
    const plain = makeTask({ id: 'p', scheduled: '2027-01-06' });
    const base = repeatSignature([task, plain]);
    expect(repeatSignature([plain])).toBe('');
    expect(repeatSignature([{ ...task, title: 'Renamed' }, plain])).toBe(base);
    expect(repeatSignature([task, { ...plain, scheduled: '2027-01-07' }])).toBe(base);
    for (const change of [
      { scheduled: '2027-01-13' },
      { recurrence: 'FREQ=DAILY' },
      { status: 'done' as const },
      { completedInstances: ['2027-01-06'] },
    ]) {
      expect(repeatSignature([{ ...task, ...change }, plain])).not.toBe(base);
    }
  });
});
