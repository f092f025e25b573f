import { describe, expect, it } from 'vitest';
import { fuzzyScore, rankByTitle } from './fuzzy-rank';

const task = (title: string, updatedAt: string | null = null) => ({ title, updatedAt });

describe('fuzzyScore', () => {
  it('matches subsequences case-insensitively and rejects the rest', () => {
    expect(fuzzyScore('rpt', 'Write the RePorT')).not.toBeNull();
    expect(fuzzyScore('tpr', 'report')).toBeNull();
    expect(fuzzyScore('reports', 'report')).toBeNull();
  });

  it('prefers contiguous runs, word starts and fewer skipped characters', () => {
    const score = (query: string, title: string) => fuzzyScore(query, title)!;
    expect(score('tax', 'pay tax')).toBeGreaterThan(score('tax', 'the pantry box'));
    expect(score('gb', 'grocery-buy')).toBeGreaterThan(score('gb', 'grab'));
    expect(score('plan', 'plan trip')).toBeGreaterThan(score('plan', 'replanning'));
    expect(score('ab', 'a...b')).toBeGreaterThan(score('ab', 'a........b'));
  });
});

describe('rankByTitle', () => {
  it('ranks by match quality, then most recently updated, then given order', () => {
    const items = [
      task('Old exact budget', '2020-01-01T00:00:00Z'),
      task('b u d g e t', '2026-06-01T00:00:00Z'),
      task('Budget review', '2026-01-01T00:00:00Z'),
      task('Budget notes', null),
      task('Budget plan', '2026-01-01T00:00:00Z'),
    ];
    expect(rankByTitle(items, 'budget', 50).map((t) => t.title)).toEqual([
      'Budget review',
      'Budget plan',
      'Budget notes',
      'Old exact budget',
      'b u d g e t',
    ]);
  });

  it('searches every item, not just the recent ones, and keeps at most the limit', () => {
    const items = Array.from({ length: 200 }, (_, i) =>
      task(`Note ${i}`, `2026-01-01T00:00:${String(i % 60).padStart(2, '0')}Z`),
    );
    items.push(task('Renew passport', '2025-01-01T00:00:00Z'));
    expect(rankByTitle(items, 'passport', 50).map((t) => t.title)).toEqual(['Renew passport']);
    expect(rankByTitle(items, 'note', 50)).toHaveLength(50);
  });

  it('lists nothing for a blank query', () => {
    expect(rankByTitle([task('a')], '   ', 50)).toEqual([]);
  });
});
