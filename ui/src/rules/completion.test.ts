import { describe, expect, it } from 'vitest';
import type { TaskStatus } from '../platform';
import { toggleCompletion } from './completion';

describe('toggleCompletion', () => {
  it.each<[TaskStatus, TaskStatus]>([
    ['done', 'ready'],
    ['ready', 'done'],
    ['blocked', 'done'],
    ['dropped', 'done'],
    ['icebox', 'done'],
    ['inbox', 'done'],
    ['in-progress', 'done'],
  ])('%s becomes %s and nothing else changes', (status, next) => {
    expect(toggleCompletion({ id: 't', status })).toEqual({
      id: 't',
      title: null,
      status: next,
      project: null,
      area: null,
      scheduled: null,
      due: null,
      deferUntil: null,
      body: null,
    });
  });

  it('a blocked task toggled twice ends ready, not blocked', () => {
    const once = toggleCompletion({ id: 't', status: 'blocked' });
    expect(toggleCompletion({ id: 't', status: once.status! }).status).toBe('ready');
  });
});
