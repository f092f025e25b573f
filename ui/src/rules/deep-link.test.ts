import { describe, expect, it } from 'vitest';
import { parseDeepLink, type DeepLinkCommand } from './deep-link';

const kind = (link: string) => parseDeepLink(link).kind;

describe('parseDeepLink', () => {
  it.each<[string, DeepLinkCommand]>([
    [
      'pellix://open?path=%2Fhome%2Fme%2Ftasks%2FBuy%20milk.md',
      { kind: 'open-path', path: '/home/me/tasks/Buy milk.md' },
    ],
    ['pellix://open?path=C%3A%5Cvault%5Ca.md', { kind: 'open-path', path: 'C:\\vault\\a.md' }],
    ['pellix://open?view=this-week', { kind: 'open-view', view: 'this-week' }],
    ['pellix://open?view=no-area', { kind: 'open-view', view: 'no-area' }],
    ['PELLIX://open?view=inbox', { kind: 'open-view', view: 'inbox' }],
    [
      'pellix://new?title=Buy+milk&status=ready&due=2025-13-45',
      { kind: 'new', options: { title: 'Buy milk', status: 'ready' } },
    ],
    ['pellix://new', { kind: 'new', options: {} }],
    ['pellix://new?', { kind: 'new', options: {} }],
    [
      'pellix://new?title=a%26b%3Dc&defer-until=2025-02-01&scheduled=2025-01-31&project=alpha&area=Home&body=line+1%0Aline+2',
      {
        kind: 'new',
        options: {
          title: 'a&b=c',
          deferUntil: '2025-02-01',
          scheduled: '2025-01-31',
          project: 'alpha',
          area: 'Home',
          body: 'line 1\nline 2',
        },
      },
    ],
    // Repeated names: the first counts.
    ['pellix://new?title=first&title=second', { kind: 'new', options: { title: 'first' } }],
  ])('%s', (link, expected) => {
    expect(parseDeepLink(link)).toEqual(expected);
  });

  it.each([
    ['both path and view', 'pellix://open?view=today&path=%2Fa.md'],
    ['neither path nor view', 'pellix://open'],
    ['an unknown view', 'pellix://open?view=someday'],
    ['a relative path', 'pellix://open?path=tasks%2Fa.md'],
    ['an empty path', 'pellix://open?path='],
    ['an upper-case command', 'pellix://Open?view=today'],
    ['an unknown command', 'pellix://delete?path=%2Fa.md'],
    ['another scheme', 'https://open?view=today'],
    ['text that is no link', 'open?view=today'],
    ['a malformed escape', 'pellix://new?title=%E0%A4%A'],
  ])('rejects %s', (_what, link) => {
    expect(kind(link)).toBe('invalid');
  });

  it.each([
    ['an unknown status', 'status=later'],
    ['an empty title', 'title='],
    ['a blank title', 'title=+++'],
    ['a day the month does not have', 'due=2025-02-30'],
    ['a date with a time', 'due=2025-02-03T10%3A00'],
    ['a short date', 'scheduled=2025-2-3'],
    ['an empty project', 'project='],
  ])('drops %s but still creates a task', (_what, query) => {
    expect(parseDeepLink(`pellix://new?${query}`)).toEqual({ kind: 'new', options: {} });
  });
});
