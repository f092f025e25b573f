import { beforeEach, describe, expect, it, vi } from 'vitest';
import { useTaskCreationStore } from './task-creation-store';

const store = () => useTaskCreationStore.getState();

beforeEach(() => {
  store().deactivateList(store().activeListId ?? '');
  store().registerViewDefault(null);
});

describe('triggerCreate', () => {
  it('inserts after the active list’s selected task and starts title editing', async () => {
    const listHandler = vi.fn().mockResolvedValue('new-id');
    const setEditingTaskId = vi.fn();
    const viewHandler = vi.fn();
    store().registerViewDefault({ handler: viewHandler });
    store().activateList('inbox', { handler: listHandler, selectedTaskId: 't3', setEditingTaskId });

    await expect(store().triggerCreate()).resolves.toBe('new-id');
    expect(listHandler).toHaveBeenCalledWith('t3');
    expect(setEditingTaskId).toHaveBeenCalledWith('new-id');
    expect(viewHandler).not.toHaveBeenCalled();
  });

  it('uses the view default when no list is active', async () => {
    const onTaskCreated = vi.fn();
    store().registerViewDefault({ handler: () => 'v1', onTaskCreated });
    await expect(store().triggerCreate()).resolves.toBe('v1');
    expect(onTaskCreated).toHaveBeenCalledWith('v1');
  });

  it('does nothing when neither is registered', async () => {
    await expect(store().triggerCreate()).resolves.toBeNull();
  });

  it('keeps the active list when another list deactivates', () => {
    store().activateList('a', { handler: vi.fn(), selectedTaskId: null });
    store().deactivateList('b');
    expect(store().activeListId).toBe('a');
    store().deactivateList('a');
    expect(store().activeListId).toBeNull();
  });
});
