import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { Tooltip } from 'radix-ui';
import { useState } from 'react';
import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { useTaskCreationStore } from '../state/task-creation-store';
import { useTaskDetailStore } from '../state/task-detail-store';
import type { Task } from '../platform';
import { makeTask } from '../test-support/records';
import '../text/i18n';
import { TaskList, type TaskListProps } from './TaskList';

// Counts renders per task: every TaskRow render draws its meta labels once.
const rowRenders = new Map<string, number>();
vi.mock('./TaskMeta', () => ({
  TaskMeta: ({ task }: { task: Task }) => {
    rowRenders.set(task.id, (rowRenders.get(task.id) ?? 0) + 1);
    return null;
  },
}));

beforeAll(() => {
  // jsdom lays nothing out, so it has no scrolling.
  Element.prototype.scrollIntoView ??= () => {};
});

const three = () => [
  makeTask({ id: 'a', title: 'Alpha' }),
  makeTask({ id: 'b', title: 'Bravo' }),
  makeTask({ id: 'c', title: 'Charlie' }),
];

/** A list that holds its tasks like a view does: reorders, renames and creates in state. */
function Harness(
  props: Omit<Partial<TaskListProps>, 'onCreateTask'> & {
    initial?: Task[];
    onCreateTask?: (after: string | null) => void;
  },
) {
  const [tasks, setTasks] = useState(props.initial ?? three());
  return (
    <Tooltip.Provider>
      <TaskList
        tasks={tasks}
        containerId="inbox"
        onTasksReorder={(next) => {
          props.onTasksReorder?.(next);
          setTasks(next);
        }}
        onTaskTitleChange={(id, title) => {
          props.onTaskTitleChange?.(id, title);
          setTasks((list) => list.map((task) => (task.id === id ? { ...task, title } : task)));
        }}
        onTaskStatusToggle={props.onTaskStatusToggle ?? (() => {})}
        onCreateTask={(after) => {
          const id = `new-${tasks.length}`;
          setTasks((list) => {
            const at = after === null ? list.length : list.findIndex((t) => t.id === after) + 1;
            return [...list.slice(0, at), makeTask({ id, title: '' }), ...list.slice(at)];
          });
          props.onCreateTask?.(after);
          return Promise.resolve(id);
        }}
        onDeleteTask={(id) => {
          props.onDeleteTask?.(id);
          setTasks((list) => list.filter((task) => task.id !== id));
        }}
        autoEditItemId={props.autoEditItemId}
        onAutoEditConsumed={props.onAutoEditConsumed}
      />
    </Tooltip.Provider>
  );
}

const list = () => screen.getByRole('listbox');
const titles = () => screen.getAllByTestId('row-title').map((row) => row.textContent);
const selected = () =>
  screen
    .queryAllByRole('option')
    .filter((row) => row.getAttribute('aria-selected') === 'true')
    .map((row) => row.getAttribute('data-task-id'));
const press = (key: string, init: Partial<KeyboardEventInit> = {}) =>
  fireEvent.keyDown(document.activeElement ?? list(), { key, ...init });

beforeEach(() => {
  rowRenders.clear();
  useTaskDetailStore.setState({ openTaskId: null });
  useTaskCreationStore.setState({ activeListId: null, activeListHandler: null });
});

describe('TaskList keys', () => {
  it('moves the selection with the arrows and opens the task in the detail panel', () => {
    render(<Harness />);
    list().focus();
    press('ArrowUp'); // nothing selected: the last row
    expect(selected()).toEqual(['c']);
    press('ArrowDown'); // stays on the last row
    expect(selected()).toEqual(['c']);
    press('ArrowUp');
    expect(selected()).toEqual(['b']);
    expect(useTaskDetailStore.getState().openTaskId).toBe('b');
    expect(list()).toHaveAttribute('aria-activedescendant', screen.getAllByRole('option')[1]!.id);
    press('Escape');
    expect(selected()).toEqual([]);
    // The panel keeps its task when the selection goes.
    expect(useTaskDetailStore.getState().openTaskId).toBe('b');
  });

  it('reorders with Ctrl+Arrow, keeps the task selected and refuses past the top', () => {
    const reorders: string[][] = [];
    render(<Harness onTasksReorder={(tasks) => reorders.push(tasks.map((t) => t.id))} />);
    list().focus();
    press('ArrowDown');
    press('ArrowUp', { ctrlKey: true }); // first row: nothing
    press('ArrowDown', { ctrlKey: true });
    press('ArrowDown', { metaKey: true });
    expect(reorders).toEqual([
      ['b', 'a', 'c'],
      ['b', 'c', 'a'],
    ]);
    expect(titles()).toEqual(['Bravo', 'Charlie', 'Alpha']);
    expect(selected()).toEqual(['a']);
  });

  it('toggles with Space and edits with Enter, sending a trimmed changed title', () => {
    const toggled: string[] = [];
    const renamed: [string, string][] = [];
    render(
      <Harness
        onTaskStatusToggle={(id) => toggled.push(id)}
        onTaskTitleChange={(id, title) => renamed.push([id, title])}
      />,
    );
    list().focus();
    press('ArrowDown');
    press(' ');
    expect(toggled).toEqual(['a']);
    press('Enter');
    const input = screen.getByTestId('row-title-input');
    expect(input).toHaveFocus();
    fireEvent.change(input, { target: { value: '  Alpha two ' } });
    fireEvent.keyDown(input, { key: 'Enter' });
    expect(renamed).toEqual([['a', 'Alpha two']]);
    expect(screen.queryByTestId('row-title-input')).toBeNull();
    expect(list()).toHaveFocus();
    expect(selected()).toEqual(['a']);
    // Escape drops the text.
    press('Enter');
    fireEvent.change(screen.getByTestId('row-title-input'), { target: { value: 'Lost' } });
    fireEvent.keyDown(screen.getByTestId('row-title-input'), { key: 'Escape' });
    expect(renamed).toHaveLength(1);
    expect(titles()[0]).toBe('Alpha two');
  });

  it('clears the selection when focus leaves the list', () => {
    render(
      <>
        <Harness />
        <button type="button">outside</button>
      </>,
    );
    list().focus();
    press('ArrowDown');
    fireEvent.blur(list(), { relatedTarget: screen.getByText('outside') });
    expect(selected()).toEqual([]);
  });
});

describe('creating from the list', () => {
  it('Ctrl+N then Escape deletes the new task and restores the selection', async () => {
    const deleted: string[] = [];
    const created: (string | null)[] = [];
    render(
      <Harness
        onDeleteTask={(id) => deleted.push(id)}
        onCreateTask={(a) => void created.push(a)}
      />,
    );
    list().focus();
    press('ArrowDown');
    press('n', { ctrlKey: true });
    const input = await screen.findByTestId('row-title-input');
    expect(created).toEqual(['a']);
    await waitFor(() => expect(selected()).toEqual(['new-3']));
    expect(titles()).toEqual(['Alpha', 'Bravo', 'Charlie']);
    fireEvent.keyDown(input, { key: 'Escape' });
    expect(deleted).toEqual(['new-3']);
    await waitFor(() => expect(screen.getAllByRole('option')).toHaveLength(3));
    expect(selected()).toEqual(['a']);
  });

  it('Ctrl+N then leaving the field keeps an untitled task', async () => {
    const deleted: string[] = [];
    render(<Harness onDeleteTask={(id) => deleted.push(id)} />);
    list().focus();
    press('n', { ctrlKey: true });
    const input = await screen.findByTestId('row-title-input');
    fireEvent.blur(input);
    expect(deleted).toEqual([]);
    expect(screen.getAllByRole('option')).toHaveLength(4);
  });

  it('ignores Ctrl+N another handler already took, and stops its own from going on', async () => {
    const created: (string | null)[] = [];
    const outer = vi.fn();
    render(
      <div onKeyDown={outer}>
        <Harness onCreateTask={(after) => void created.push(after)} />
      </div>,
    );
    list().focus();
    const taken = new KeyboardEvent('keydown', {
      key: 'n',
      ctrlKey: true,
      bubbles: true,
      cancelable: true,
    });
    taken.preventDefault();
    act(() => void list().dispatchEvent(taken));
    expect(created).toEqual([]);
    press('n', { ctrlKey: true });
    expect(created).toEqual([null]);
    await screen.findByTestId('row-title-input');
    expect(outer).toHaveBeenCalledTimes(1);
  });

  it('a task named by autoEditItemId enters editing, and cancelling keeps it', async () => {
    const consumed = vi.fn();
    const deleted: string[] = [];
    render(
      <Harness
        autoEditItemId="b"
        onAutoEditConsumed={consumed}
        onDeleteTask={(id) => deleted.push(id)}
      />,
    );
    const input = await screen.findByTestId('row-title-input');
    expect(consumed).toHaveBeenCalledTimes(1);
    expect(selected()).toEqual(['b']);
    fireEvent.keyDown(input, { key: 'Escape' });
    expect(deleted).toEqual([]);
  });

  it('a creation answered after the user started another edit leaves that edit alone', async () => {
    let answer: (id: string) => void = () => {};
    const later = new Promise<string>((resolve) => (answer = resolve));
    const noop = () => {};
    render(
      <TaskList
        tasks={three()}
        containerId="inbox"
        onTasksReorder={noop}
        onTaskTitleChange={noop}
        onTaskStatusToggle={noop}
        onCreateTask={() => later}
      />,
    );
    list().focus();
    press('ArrowDown');
    press('n', { ctrlKey: true });
    press('Enter'); // edits Alpha while the new task is on its way
    const input = screen.getByTestId('row-title-input');
    fireEvent.change(input, { target: { value: 'Alpha typed' } });
    await act(async () => answer('new'));
    expect(screen.getByTestId('row-title-input')).toBe(input);
    expect(input).toHaveValue('Alpha typed');
  });

  it('registers the list with the creation registry while a task is selected', () => {
    render(<Harness />);
    list().focus();
    press('ArrowDown');
    expect(useTaskCreationStore.getState()).toMatchObject({
      activeListId: 'inbox',
      activeListSelectedTaskId: 'a',
    });
    press('Escape');
    expect(useTaskCreationStore.getState().activeListId).toBeNull();
  });
});

describe('outside changes', () => {
  it('the edited row removed ends the edit, so the list answers its keys again', () => {
    const noop = () => {};
    const props = {
      containerId: 'inbox',
      onTasksReorder: noop,
      onTaskTitleChange: noop,
      onTaskStatusToggle: noop,
    };
    const [a, b, c] = three();
    const { rerender } = render(<TaskList tasks={[a!, b!, c!]} {...props} />);
    list().focus();
    press('ArrowDown');
    press('ArrowDown');
    press('Enter');
    expect(screen.getByTestId('row-title-input')).toBeInTheDocument();
    rerender(<TaskList tasks={[a!, c!]} {...props} />);
    expect(screen.queryByTestId('row-title-input')).toBeNull();
    list().focus();
    fireEvent.keyDown(list(), { key: 'ArrowUp' });
    expect(selected()).toEqual(['a']);
    // Back again (an undo), the task does not come back in editing.
    rerender(<TaskList tasks={[a!, b!, c!]} {...props} />);
    expect(screen.queryByTestId('row-title-input')).toBeNull();
  });
});

describe('rendering', () => {
  it('re-renders only the row of the task that changed', () => {
    const tasks = three();
    const noop = () => {};
    const props = {
      containerId: 'inbox',
      onTasksReorder: noop,
      onTaskTitleChange: noop,
      onTaskStatusToggle: noop,
    };
    const { rerender } = render(<TaskList tasks={tasks} {...props} />);
    rowRenders.clear();
    rerender(
      <TaskList tasks={[tasks[0]!, { ...tasks[1]!, title: 'Bravo two' }, tasks[2]!]} {...props} />,
    );
    expect(Object.fromEntries(rowRenders)).toEqual({ b: 1 });
    expect(within(list()).getByText('Bravo two')).toBeInTheDocument();
  });
});
