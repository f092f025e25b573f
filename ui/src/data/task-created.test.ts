import { describe, expect, it } from 'vitest';
import type { Task } from '../platform';
import { makeTask } from '../test-support/records';
import { createQueryClient } from './query-client';
import { queryKeys } from './query-keys';
import { receiveCreatedTask } from './task-created';

describe('a task from the quick entry window', () => {
  it('joins the cached list once, even when the watcher listed it first', () => {
    const client = createQueryClient();
    client.setQueryData(queryKeys.tasks, [makeTask({ id: 'old' })]);
    const created = makeTask({ id: 'new', title: 'Fresh' });
    receiveCreatedTask(client, created);
    receiveCreatedTask(client, { ...created, title: 'Fresh again' });
    const list = client.getQueryData<Task[]>(queryKeys.tasks)!;
    expect(list.map((task) => task.id)).toEqual(['old', 'new']);
    expect(list[1]!.title).toBe('Fresh again');
    expect(client.getQueryData<Task>(queryKeys.task('new'))?.title).toBe('Fresh again');
  });
});
