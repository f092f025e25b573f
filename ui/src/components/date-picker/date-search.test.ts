import { addDays } from 'date-fns';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import '../../text/i18n';
import { relativeText, resultDetail, resultLabel } from './date-labels';
import { expandCandidates, scoreHit, searchDates } from './date-search';

// Monday 14 December 2026, mid-morning local time. This file also runs under UTC+14 and
// UTC-11 (see `npm test`).
const NOW = new Date(2026, 11, 14, 10, 30);
const TODAY = new Date(2026, 11, 14);
const day = (offset: number) => addDays(TODAY, offset);

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
});
afterEach(() => vi.useRealTimers());

describe('expandCandidates', () => {
  it.each([
    ['tom', ['tom', 'tomorrow']],
    ['3d', ['3d', 'in 3 days', '3 days']],
    ['-3d', ['-3d', '3 days ago']],
    ['+2w', ['+2w', 'in 2 weeks', '2 weeks']],
    ['2 we', ['2 we', '2 week', '2 weeks']],
    ['2 wek', ['2 wek', '2 week']],
    ['in 3 mo', ['in 3 mo', 'in 3 month', 'in 3 months']],
    ['in 4', ['in 4', 'in 4 days', 'in 4 weeks', 'in 4 months']],
    ['12', ['12', '12 days', '12 weeks', '12 months']],
    ['next fr', ['next fr', 'next friday']],
    ['last w', ['last w', 'last wednesday', 'last week']],
    ['tmorrow', ['tmorrow', 'tomorrow']],
    ['  TOMORROW ', ['tomorrow']],
    ['thu', ['thu', 'thursday']],
  ])('%s', (typed, expected) => {
    expect(expandCandidates(typed)).toEqual(expected);
  });

  it('leaves two-letter words alone unless they begin a name', () => {
    // "xy" is within one edit of nothing long enough to count.
    expect(expandCandidates('2 xy')).toEqual(['2 xy']);
  });
});

describe('scoreHit', () => {
  it.each([
    // typed equals the candidate: 50 + 100, tomorrow + 20
    ['tomorrow', 'tomorrow', day(1), 170],
    // "tom" begins "tomorrow": 40 * 3/8 = 15
    ['tom', 'tomorrow', day(1), 85],
    // "3d" does not begin "days": 15 * distance 4 off; 3 days +15; 2-7 days away +10
    ['3d', 'in 3 days', day(3), 15],
    // weeks 1-4 +12; two weeks away earns no nearness
    ['2 we', '2 weeks', day(14), 50 + 40 * (2 / 5) + 12],
    // the past earns no nearness; months 1-12 +10
    ['-3m', '3 months ago', day(-91), 50 - 15 * 3 + 10],
    // today +15
    ['today', 'today', day(0), 165],
    // six years is beyond the year bonus
    ['6 years', '6 years', day(365 * 6), 150],
  ])('%s as %s', (typed, candidate, hit, expected) => {
    expect(scoreHit(typed, candidate, hit, TODAY)).toBeCloseTo(expected);
  });
});

describe('searchDates', () => {
  const search = (text: string) => searchDates(text, new Date());

  it('offers Tomorrow first for "tom"', () => {
    const [first] = search('tom');
    expect(first?.date).toEqual(day(1));
    expect(resultLabel(first!.date, first!.matched, TODAY)).toBe('Tomorrow');
    expect(resultDetail(first!.date, TODAY)).toBe('15 Dec');
  });

  it.each([
    ['3d', 3],
    ['-3d', -3],
    ['in 2 w', 14],
  ])('offers %s as the day %i days away first', (text, offset) => {
    const [first] = search(text);
    expect(first?.date).toEqual(day(offset));
  });

  it('offers next Friday for "next fr", named by its weekday', () => {
    const [first] = search('next fr');
    expect(first?.date.getDay()).toBe(5);
    expect(first!.date > TODAY).toBe(true);
    expect(resultLabel(first!.date, first!.matched, TODAY)).toBe('Friday');
  });

  it('keeps one result per day, at most five, best first', () => {
    const results = search('1');
    expect(results.length).toBeLessThanOrEqual(5);
    const days = results.map((result) => result.date.getTime());
    expect(new Set(days).size).toBe(days.length);
    const scores = results.map((result) => result.score);
    expect(scores).toEqual([...scores].sort((a, b) => b - a));
  });

  it('finds nothing in blank or meaningless text', () => {
    expect(search('   ')).toEqual([]);
    expect(search('qqqq')).toEqual([]);
  });

  it('resolves a past day of the year forward and gives starts of local days', () => {
    const results = search('5 may');
    // "may" is also one edit from "day", so "5 day" comes along, below the date itself.
    expect(results.map((result) => result.date)).toEqual([new Date(2027, 4, 5), day(5)]);
  });
});

describe('result texts', () => {
  it.each([
    [0, 'Today', '14 Dec', 'today'],
    [-1, 'Yesterday', '13 Dec', 'yesterday'],
    [4, 'Fri 18 Dec', 'in 4 days', 'in 4 days'],
    [-5, 'Wed 9 Dec', '5 days ago', '5 days ago'],
  ])('%i days from today', (offset, label, detail, relative) => {
    const date = day(offset);
    expect(resultLabel(date, 'whatever', TODAY)).toBe(label);
    expect(resultDetail(date, TODAY)).toBe(detail);
    expect(relativeText(date, TODAY)).toBe(relative);
  });
});
