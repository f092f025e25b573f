import { describe, expect, it } from 'vitest';
import type { RecurrenceParts } from '../platform';
import { afterCompletionRule, isRepeatingTask, recurrenceWords, repeatPresets } from './recurrence';

const parts = (fields: Partial<RecurrenceParts>): RecurrenceParts => ({
  frequency: 'weekly',
  interval: 1,
  weekdays: [],
  monthDays: [],
  months: [],
  setPositions: [],
  count: null,
  until: null,
  ...fields,
});

describe('recurrenceWords', () => {
  it.each([
    [parts({ weekdays: [{ weekday: 6, position: 0 }] }), false, 'Every week on Saturday'],
    [
      parts({ weekdays: [1, 2, 3, 4, 5].map((weekday) => ({ weekday, position: 0 })) }),
      false,
      'Every weekday',
    ],
    [parts({ frequency: 'monthly', monthDays: [1] }), false, 'Every month on day 1'],
    [
      parts({ frequency: 'monthly', weekdays: [{ weekday: 5, position: -1 }] }),
      false,
      'Every month on the last Friday',
    ],
    [parts({ frequency: 'daily', interval: 3 }), true, 'Every 3 days after completion'],
    [parts({ frequency: 'yearly', count: 4 }), false, 'Every year, 4 times'],
    [
      parts({
        weekdays: [
          { weekday: 1, position: 0 },
          { weekday: 3, position: 0 },
          { weekday: 5, position: 0 },
        ],
        until: '2027-06-30',
      }),
      false,
      'Every week on Monday, Wednesday and Friday, until 2027-06-30',
    ],
  ])('words %#', (rule, fromCompletion, words) => {
    expect(recurrenceWords(rule, fromCompletion)).toBe(words);
  });
});

describe('isRepeatingTask', () => {
  it('repeats only by a rule the core could read', () => {
    expect(isRepeatingTask({ recurrence: 'FREQ=DAILY', recurrenceProblem: null })).toBe(true);
    expect(isRepeatingTask({ recurrence: 'nonsense', recurrenceProblem: 'bad' })).toBe(false);
    expect(isRepeatingTask({ recurrence: null, recurrenceProblem: null })).toBe(false);
  });
});

describe('repeatPresets', () => {
  it('follows the anchor day: its weekday, its day of the month and its nth weekday', () => {
    const rules = (date: Date) => repeatPresets(date).map((preset) => preset.rule);
    expect(rules(new Date(2026, 11, 19))).toEqual([
      'FREQ=DAILY',
      'FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR',
      'FREQ=WEEKLY;BYDAY=SA',
      'FREQ=MONTHLY;BYMONTHDAY=19',
      'FREQ=MONTHLY;BYDAY=3SA',
      'FREQ=YEARLY',
    ]);
    // The 25th of December 2026 is the last Friday of its month.
    expect(rules(new Date(2026, 11, 25))[4]).toBe('FREQ=MONTHLY;BYDAY=-1FR');
    expect(afterCompletionRule(3, 'DAILY')).toBe('FREQ=DAILY;INTERVAL=3');
    expect(afterCompletionRule(1, 'WEEKLY')).toBe('FREQ=WEEKLY');
  });
});
