import { beforeEach, describe, expect, it } from 'vitest';
import { closeDeletedTask, focusField, openTask } from './actions';
import { useTaskDetailStore } from './task-detail-store';
import { useUiStore } from './ui-store';

beforeEach(() => useTaskDetailStore.getState().closeTask());

describe('closeDeletedTask', () => {
  it('closes the detail panel that shows the deleted task, and only that one', () => {
    openTask('b');
    closeDeletedTask('x');
    expect(useTaskDetailStore.getState().openTaskId).toBe('b');
    closeDeletedTask('b');
    expect(useTaskDetailStore.getState().openTaskId).toBeNull();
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
