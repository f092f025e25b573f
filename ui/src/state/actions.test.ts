import { beforeEach, describe, expect, it } from 'vitest';
import type { Task } from '../platform';
import { addTaskToCache } from '../data/cache-operations';
import { createQueryClient } from '../data/query-client';
import { queryKeys } from '../data/query-keys';
import { makeTask } from '../test-support/records';
import { deleteTaskFromCache, focusField, openTask } from './actions';
import { useTaskDetailStore } from './task-detail-store';
import { useUiStore } from './ui-store';

beforeEach(() => useTaskDetailStore.getState().closeTask());

describe('deleteTaskFromCache', () => {
  it('removes the task and closes the detail panel that shows it', () => {
    const client = createQueryClient();
    addTaskToCache(client, makeTask({ id: 'a' }));
    addTaskToCache(client, makeTask({ id: 'b' }));
    openTask('b');
    deleteTaskFromCache(client, 'b');
    expect(client.getQueryData<Task[]>(queryKeys.tasks)?.map((task) => task.id)).toEqual(['a']);
    expect(client.getQueryData(queryKeys.task('b'))).toBeUndefined();
    expect(useTaskDetailStore.getState().openTaskId).toBeNull();
  });

  it('leaves another open task open when deleting', () => {
    const client = createQueryClient();
    addTaskToCache(client, makeTask({ id: 'x' }));
    openTask('y');
    deleteTaskFromCache(client, 'x');
    expect(useTaskDetailStore.getState().openTaskId).toBe('y');
  });
});

describe('openTask and focusField', () => {
  it('reveal a hidden right sidebar', () => {
    useUiStore.getState().setRightSidebarVisible(false);
    openTask('t1', 'due');
    expect(useTaskDetailStore.getState()).toMatchObject({
      openTaskId: 't1',
      pendingFocusField: 'due',
    });
    expect(useUiStore.getState().rightSidebarVisible).toBe(true);

    useUiStore.getState().setRightSidebarVisible(false);
    focusField('title');
    expect(useTaskDetailStore.getState().pendingFocusField).toBe('title');
    expect(useUiStore.getState().rightSidebarVisible).toBe(true);
  });
});
