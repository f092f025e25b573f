import { describe, expect, it } from 'vitest';
import type { Task } from '../platform';
import { makeTask } from '../test-support/records';
import { addTaskToCache, removeTaskFromCache, updateTaskInCache } from './cache-operations';
import { createQueryClient } from './query-client';
import { queryKeys } from './query-keys';

describe('cache operations', () => {
  it('adds, replaces and deletes tasks in the list and under their own keys', () => {
    const client = createQueryClient();
    const list = () => client.getQueryData<Task[]>(queryKeys.tasks);

    updateTaskInCache(client, 'a', makeTask({ id: 'a' }));
    expect(list()).toBeUndefined(); // no list is made by an update

    addTaskToCache(client, makeTask({ id: 'a' }));
    addTaskToCache(client, makeTask({ id: 'b' }));
    updateTaskInCache(client, 'a', makeTask({ id: 'a', title: 'Renamed' }));
    expect(list()?.map((task) => task.title)).toEqual(['Renamed', 'b']);

    removeTaskFromCache(client, 'b');
    expect(list()?.map((task) => task.id)).toEqual(['a']);
    expect(client.getQueryData(queryKeys.task('b'))).toBeUndefined();
  });
});
