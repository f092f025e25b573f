import { QueryClient } from '@tanstack/react-query';
import { toast } from 'sonner';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { coreCommands, type VaultChanges } from '../platform';
import { updateLabel } from '../data/step-labels';
import { chooseStep, newStepId, sendWrite } from '../data/write-steps';
import { commandError } from '../test-support/mock-core';
import { makeTask } from '../test-support/records';
import { useDisplayOrderStore } from './display-order-store';
import { HISTORY_LIMIT, useHistoryStore } from './history-store';
import { installHistory, redoStep, redoWords, undoStep, undoWords } from './undo-actions';

vi.mock('../platform', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../platform')>();
  const { mockCoreCommands } = await import('../test-support/mock-core');
  return { ...actual, coreCommands: mockCoreCommands() };
});

const core = vi.mocked(coreCommands);
const label = (title: string) => ({ key: 'complete', title });
const nextTurn = () => new Promise((resolve) => setTimeout(resolve, 0));

let client: QueryClient;
let uninstall: () => void;

beforeEach(() => {
  vi.clearAllMocks();
  client = new QueryClient();
  useHistoryStore.getState().clear();
  useDisplayOrderStore.getState().resetAllOrder();
  uninstall = installHistory(client);
  // No cached revision: a catch-up reads the lists again, which nothing observes here.
  core.getVaultChanges.mockResolvedValue({ full: true } as VaultChanges);
});
afterEach(() => uninstall());

describe('the history store', () => {
  it('keeps the last 100 steps, forgetting the oldest first', () => {
    const { began } = useHistoryStore.getState();
    for (let n = 1; n <= HISTORY_LIMIT + 5; n++) began({ id: `s${n}`, label: label(`T${n}`) });
    const { done } = useHistoryStore.getState();
    expect(done).toHaveLength(HISTORY_LIMIT);
    expect(done[0]!.id).toBe('s6');
    expect(done.at(-1)!.id).toBe(`s${HISTORY_LIMIT + 5}`);
  });

  it('clears redo when a new step begins, but not when a known step writes again', () => {
    const history = useHistoryStore.getState();
    history.began({ id: 'a', label: label('A') });
    history.began({ id: 'b', label: label('B') });
    history.markUndone('b');
    expect(useHistoryStore.getState().undone.map((s) => s.id)).toEqual(['b']);
    // The second command of step a (a drop that sends two) leaves redo as it is.
    history.began({ id: 'a', label: label('A') });
    expect(useHistoryStore.getState().undone).toHaveLength(1);
    history.began({ id: 'c', label: label('C') });
    expect(useHistoryStore.getState().undone).toEqual([]);
  });

  it('names steps in the string table’s words, an untitled entity as such', () => {
    const history = useHistoryStore.getState();
    history.began({ id: 'a', label: updateLabel('Pay rent', { id: 't', status: 'done' }) });
    expect(undoWords()).toBe('Complete “Pay rent”');
    history.began({ id: 'b', label: updateLabel('Pay rent', { id: 't', project: '[[Home]]' }) });
    expect(undoWords()).toBe('Move “Pay rent”');
    history.began({ id: 'c', label: { key: 'create', title: '' } });
    expect(undoWords()).toBe('Create “Untitled”');
    // A creation's first title renames its step.
    history.began({ id: 'c', label: { key: 'create', title: 'Call mum' } });
    expect(undoWords()).toBe('Create “Call mum”');
    expect(useHistoryStore.getState().done).toHaveLength(3);
  });
});

describe('undo and redo', () => {
  it('sends a step id with every write and drops a step whose only write was refused', async () => {
    core.deleteTask.mockRejectedValue(
      commandError('delete_task', { type: 'internal', message: 'x' }),
    );
    const { commands } = await import('../data/command-access');
    const step = { id: newStepId() };
    await sendWrite(step, label('Gone'), (id) => commands.deleteTask('t1', false, id));
    expect(core.deleteTask).toHaveBeenCalledWith('t1', false, step.id);
    expect(useHistoryStore.getState().done).toEqual([]);
  });

  it('makes the writes one gesture starts in one turn a single step', async () => {
    const { commands } = await import('../data/command-access');
    core.updateTask.mockResolvedValue(makeTask({ id: 't1' }));
    // A drop onto another lane and column: the lane, then the status.
    const lane = sendWrite(
      chooseStep(undefined),
      updateLabel('A', { id: 't1', project: 'P' }),
      (id) => commands.updateTask({ id: 't1', project: 'P' }, id),
    );
    const status = sendWrite(chooseStep(undefined), label('A'), (id) =>
      commands.updateTask({ id: 't1', status: 'done' }, id),
    );
    await Promise.all([lane, status]);
    const [first, second] = core.updateTask.mock.calls.map((call) => call[1]);
    expect(first).toBe(second);
    expect(useHistoryStore.getState().done).toHaveLength(1);
    expect(undoWords()).toBe('Move “A”');
    await nextTurn();
    await sendWrite(chooseStep(undefined), label('B'), (id) =>
      commands.updateTask({ id: 't2' }, id),
    );
    expect(useHistoryStore.getState().done).toHaveLength(2);
  });

  it('undoes through the core, redoes, and restores the stored orders of the same step', async () => {
    const { commands } = await import('../data/command-access');
    core.updateTask.mockResolvedValue(makeTask({ id: 't1' }));
    core.undoStep.mockResolvedValue({ step: 'x', files: [] });
    core.redoStep.mockResolvedValue({ step: 'x', files: [] });
    useDisplayOrderStore.getState().setInboxOrder(['a', 'b']);
    await nextTurn();
    useHistoryStore.getState().clear();

    // A drop: the column's order and the field write in one turn make one step.
    useDisplayOrderStore.getState().setInboxOrder(['b', 'a']);
    const step = { id: newStepId() };
    await sendWrite(step, label('A'), (id) => commands.updateTask({ id: 't1' }, id));
    await nextTurn();
    expect(useHistoryStore.getState().done).toHaveLength(1);

    expect(await undoStep(client)).toBe(true);
    expect(core.undoStep).toHaveBeenCalledWith(step.id);
    expect(useDisplayOrderStore.getState().inboxOrder).toEqual(['a', 'b']);
    expect(redoWords()).toBe('Complete “A”');
    expect(undoWords()).toBeNull();

    expect(await redoStep(client)).toBe(true);
    expect(core.redoStep).toHaveBeenCalledWith(step.id);
    expect(useDisplayOrderStore.getState().inboxOrder).toEqual(['b', 'a']);
    // Putting the orders back was no new step.
    expect(useHistoryStore.getState().done).toHaveLength(1);
  });

  it('takes a redo pressed while the undo is still on its way, after it', async () => {
    let finishUndo = () => {};
    core.undoStep.mockImplementation(
      () => new Promise((resolve) => (finishUndo = () => resolve({ step: 's1', files: [] }))),
    );
    core.redoStep.mockResolvedValue({ step: 's1', files: [] });
    useHistoryStore.getState().began({ id: 's1', label: label('Pay rent') });
    const undone = undoStep(client);
    const redone = redoStep(client);
    await nextTurn();
    expect(core.redoStep).not.toHaveBeenCalled();
    finishUndo();
    expect(await undone).toBe(true);
    expect(await redone).toBe(true);
    expect(core.redoStep).toHaveBeenCalledWith('s1');
    expect(undoWords()).toBe('Complete “Pay rent”');
    expect(redoWords()).toBeNull();
  });

  it('undoes an order change alone without the core', async () => {
    useDisplayOrderStore.getState().setInboxOrder(['a', 'b']);
    await nextTurn();
    expect(undoWords()).toBe('Reorder');
    await undoStep(client);
    expect(core.undoStep).not.toHaveBeenCalled();
    expect(useDisplayOrderStore.getState().inboxOrder).toBeNull();
  });

  it('shows the core’s refusal, naming the file, and keeps the step', async () => {
    const refusal = {
      type: 'conflict',
      path: 'tasks/pay-rent.md',
      message: 'tasks/pay-rent.md was changed by another program',
    };
    core.undoStep.mockRejectedValue(commandError('undo_step', refusal));
    const shown = vi.spyOn(toast, 'error');
    useHistoryStore.getState().began({ id: 's1', label: label('Pay rent') });
    expect(await undoStep(client)).toBe(false);
    expect(shown).toHaveBeenCalledWith('Could not undo', {
      description: 'tasks/pay-rent.md was changed by another program',
    });
    expect(undoWords()).toBe('Complete “Pay rent”');
  });
});

describe('a creation and its first title', () => {
  it('are one step, named by the title', async () => {
    const { createTask } = await import('../data/task-writes');
    const { taskUpdateMutation } = await import('../data/task-writes');
    const { MutationObserver } = await import('@tanstack/react-query');
    core.createTask.mockResolvedValue(makeTask({ id: 'untitled', title: '' }));
    core.updateTask.mockResolvedValue(makeTask({ id: 'pay-rent', title: 'Pay rent' }));
    await createTask(client, { title: '' });
    await nextTurn();
    await new MutationObserver(client, taskUpdateMutation(client)).mutate({
      id: 'untitled',
      title: 'Pay rent',
    });
    const [, created] = core.createTask.mock.calls[0]!;
    expect(core.updateTask).toHaveBeenCalledWith({ id: 'untitled', title: 'Pay rent' }, created);
    expect(useHistoryStore.getState().done).toHaveLength(1);
    expect(undoWords()).toBe('Create “Pay rent”');
  });
});
