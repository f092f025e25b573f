import { QueryClientProvider, type QueryClient } from '@tanstack/react-query';
import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { Tooltip } from 'radix-ui';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { createQueryClient } from '../../data/query-client';
import { queryKeys } from '../../data/query-keys';
import { coreCommands, type Task, type TaskUpdate } from '../../platform';
import { applyTaskUpdate } from '../../data/task-writes';
import { useTaskDetailStore } from '../../state/task-detail-store';
import { makeArea, makeProject, makeTask } from '../../test-support/records';
import '../../text/i18n';
import { TaskDetailPanel } from './TaskDetailPanel';

vi.mock('../../platform', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../../platform')>();
  const { mockCoreCommands } = await import('../../test-support/mock-core');
  return { ...actual, coreCommands: mockCoreCommands() };
});

// The body editor has its own tests; here it is a plain field.
vi.mock('../../components/markdown/MarkdownEditor', () => ({
  MarkdownEditor: ({
    initialText,
    onChange,
  }: {
    initialText: string;
    onChange: (text: string) => void;
  }) => (
    <textarea
      data-testid="body-stub"
      defaultValue={initialText}
      onChange={(event) => onChange(event.target.value)}
    />
  ),
}));

const core = vi.mocked(coreCommands);
let client: QueryClient;
let tasks: Task[];

beforeAll(() => {
  Element.prototype.scrollIntoView ??= () => {};
  globalThis.ResizeObserver ??= class {
    observe() {}
    unobserve() {}
    disconnect() {}
  } as unknown as typeof ResizeObserver;
});

beforeEach(() => {
  vi.clearAllMocks();
  tasks = [
    makeTask({
      id: 'open',
      title: 'Fix the tap',
      project: '[[Attic]]',
      area: '[[Home]]',
      due: '2026-03-02',
      path: 'C:\\vault\\tasks\\fix-the-tap.md',
      createdAt: '2026-01-05T09:00:00Z',
    }),
    makeTask({ id: 'other', title: 'Other' }),
  ];
  core.listTasks.mockImplementation(() => Promise.resolve(tasks));
  core.getTask.mockImplementation((id: string) =>
    Promise.resolve(tasks.find((task) => task.id === id)!),
  );
  core.listProjects.mockResolvedValue([
    makeProject({ id: 'garden', title: 'Garden', status: 'in-progress' }),
    makeProject({ id: 'attic', title: 'Attic', status: 'paused' }),
  ]);
  core.listAreas.mockResolvedValue([makeArea({ id: 'home', title: 'Home' })]);
  core.updateTask.mockImplementation((update: TaskUpdate) => {
    const current = tasks.find((task) => task.id === update.id)!;
    return Promise.resolve(applyTaskUpdate(current, update));
  });
  client = createQueryClient();
  useTaskDetailStore.setState({ openTaskId: null, pendingFocusField: null });
});

afterEach(() => client.clear());

function renderPanel() {
  return render(
    <QueryClientProvider client={client}>
      <Tooltip.Provider>
        <TaskDetailPanel />
      </Tooltip.Provider>
    </QueryClientProvider>,
  );
}

const title = () => screen.getByTestId('detail-title') as HTMLTextAreaElement;
const updates = () => core.updateTask.mock.calls.map(([update]) => update as TaskUpdate);

describe('the task detail panel', () => {
  it('shows the empty text until a task is open, then the task and its file name', async () => {
    renderPanel();
    expect(screen.getByTestId('detail-empty')).toHaveTextContent('Select a task to view details');
    act(() => useTaskDetailStore.setState({ openTaskId: 'open' }));
    await waitFor(() => expect(title().value).toBe('Fix the tap'));
    expect(screen.getByTestId('detail-file')).toHaveTextContent(/^fix-the-tap\.md$/);
    expect(screen.getByTestId('detail-footer')).toHaveTextContent('Created 5 Jan');
    // The paused project is still shown while it is the task's.
    await waitFor(() => expect(screen.getByTestId('detail-project')).toHaveTextContent('Attic'));
  });

  it('sends one update per title keystroke, touching only that task in the list', async () => {
    useTaskDetailStore.setState({ openTaskId: 'open' });
    renderPanel();
    await waitFor(() => expect(title().value).toBe('Fix the tap'));
    const before = client.getQueryData<Task[]>(queryKeys.tasks)!;

    fireEvent.change(title(), { target: { value: 'Fix the tap ' } });
    fireEvent.change(title(), { target: { value: 'Fix the tap n' } });
    await waitFor(() => expect(core.updateTask).toHaveBeenCalledTimes(2));
    // Each write names the text it follows, so it cannot land over an unseen outside edit.
    expect(updates()).toEqual([
      { id: 'open', title: 'Fix the tap ', expectedTitle: 'Fix the tap' },
      { id: 'open', title: 'Fix the tap n', expectedTitle: 'Fix the tap ' },
    ]);
    await waitFor(() =>
      expect(client.getQueryData<Task[]>(queryKeys.tasks)![0]!.title).toBe('Fix the tap n'),
    );
    const after = client.getQueryData<Task[]>(queryKeys.tasks)!;
    expect(after[1]).toBe(before[1]);
  });

  it('sends the chosen project and area by title, and the empty text to clear', async () => {
    useTaskDetailStore.setState({ openTaskId: 'open' });
    renderPanel();
    await waitFor(() => expect(screen.getByTestId('detail-project')).toHaveTextContent('Attic'));

    fireEvent.click(screen.getByTestId('detail-project'));
    const labels = screen.getAllByTestId('entity-option').map((option) => option.textContent);
    expect(labels).toEqual(['Attic', 'Garden']);
    fireEvent.click(screen.getByText('Garden'));
    await waitFor(() => expect(updates()).toContainEqual({ id: 'open', project: 'Garden' }));

    fireEvent.click(screen.getByTestId('detail-area'));
    fireEvent.click(screen.getByTestId('entity-clear'));
    await waitFor(() => expect(updates()).toContainEqual({ id: 'open', area: '' }));
  });

  it('acts once on a pending focus request', async () => {
    useTaskDetailStore.setState({ openTaskId: 'open', pendingFocusField: 'title' });
    renderPanel();
    await waitFor(() => expect(document.activeElement).toBe(title()));
    expect([title().selectionStart, title().selectionEnd]).toEqual([0, 'Fix the tap'.length]);
    expect(useTaskDetailStore.getState().pendingFocusField).toBeNull();

    act(() => useTaskDetailStore.setState({ pendingFocusField: 'due' }));
    await waitFor(() => expect(screen.getByTestId('date-picker')).toBeInTheDocument());
    expect(useTaskDetailStore.getState().pendingFocusField).toBeNull();
  });

  it('takes an outside title over when the user has not typed', async () => {
    useTaskDetailStore.setState({ openTaskId: 'open' });
    renderPanel();
    await waitFor(() => expect(title().value).toBe('Fix the tap'));
    tasks = tasks.map((task) =>
      task.id === 'open' ? { ...task, title: 'Renamed outside' } : task,
    );
    await act(() => client.invalidateQueries({ queryKey: queryKeys.vault }));
    await waitFor(() => expect(title().value).toBe('Renamed outside'));
    expect(core.updateTask).not.toHaveBeenCalled();
  });

  describe('a task in conflict with a sync copy', () => {
    const conflict = {
      copyId: 'copy',
      copyPath: '/vault/tasks/fix-the-tap.sync-conflict-20260301-093005-ABCDEF7.md',
      engine: 'Syncthing',
      device: 'ABCDEF7',
      date: '2026-03-01 09:30:05',
    };

    it('shows the mark and resolves with the fields chosen from the copy', async () => {
      tasks[0] = { ...tasks[0]!, conflicts: [conflict] };
      const copy = makeTask({ id: 'copy', title: 'Fix the tap!', due: '2026-03-09' });
      core.getTaskConflict.mockResolvedValue({
        original: tasks[0],
        copy,
        fields: [
          { field: 'title', original: 'Fix the tap', copy: 'Fix the tap!' },
          { field: 'due', original: '2026-03-02', copy: '2026-03-09' },
        ],
        body: [
          { side: 'both', text: 'kept' },
          { side: 'copy', text: 'added' },
        ],
      });
      core.resolveTaskConflict.mockResolvedValue({ ...tasks[0], due: '2026-03-09', conflicts: [] });
      useTaskDetailStore.setState({ openTaskId: 'open' });
      renderPanel();

      await waitFor(() =>
        expect(screen.getByTestId('conflict-text')).toHaveTextContent(
          'In conflict with a copy from ABCDEF7, 2026-03-01 09:30',
        ),
      );
      await waitFor(() => expect(screen.getAllByTestId('conflict-field')).toHaveLength(3));
      expect(core.getTaskConflict).toHaveBeenCalledWith('open', 'copy');
      expect(screen.getByTestId('conflict-body-diff')).toHaveTextContent('+ added');

      const due = screen
        .getAllByTestId('conflict-field')
        .find((field) => field.getAttribute('data-field') === 'due')!;
      fireEvent.click(due.querySelector('[data-testid="conflict-take-field"]')!);
      fireEvent.click(screen.getByTestId('conflict-apply'));
      await waitFor(() =>
        expect(core.resolveTaskConflict).toHaveBeenCalledWith(
          'open',
          'copy',
          ['due'],
          expect.any(String),
        ),
      );
      await waitFor(() => expect(screen.queryByTestId('conflict-panel')).toBeNull());
    });

    it('marks a copy whose original is gone and offers nothing to resolve', async () => {
      tasks[0] = { ...tasks[0]!, conflicts: [{ ...conflict, copyId: 'open', device: '' }] };
      useTaskDetailStore.setState({ openTaskId: 'open' });
      renderPanel();
      await waitFor(() =>
        expect(screen.getByTestId('conflict-text')).toHaveTextContent(
          'In conflict with a copy from Syncthing, 2026-03-01 09:30',
        ),
      );
      expect(screen.queryByTestId('conflict-apply')).toBeNull();
      expect(core.getTaskConflict).not.toHaveBeenCalled();
    });
  });
});
