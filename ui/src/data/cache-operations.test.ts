import { describe, expect, it } from 'vitest';
import type { Task } from '../platform';
import { useTaskDetailStore } from '../state/task-detail-store';
import { makeTask } from '../test-support/records';
import { addTaskToCache, deleteTaskFromCache, updateTaskInCache } from './cache-operations';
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

    useTaskDetailStore.getState().openTask('b');
    deleteTaskFromCache(client, 'b');
    expect(list()?.map((task) => task.id)).toEqual(['a']);
    expect(client.getQueryData(queryKeys.task('b'))).toBeUndefined();
    expect(useTaskDetailStore.getState().openTaskId).toBeNull();
  });

  it('leaves another open task open when deleting', () => {
    const client = createQueryClient();
    addTaskToCache(client, makeTask({ id: 'x' }));
    useTaskDetailStore.getState().openTask('y');
    deleteTaskFromCache(client, 'x');
    expect(useTaskDetailStore.getState().openTaskId).toBe('y');
  });
});
