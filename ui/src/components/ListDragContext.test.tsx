import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { Tooltip } from 'radix-ui';
import { useState } from 'react';
import { beforeAll, describe, expect, it } from 'vitest';
import type { Task } from '../platform';
import { reorderByDrop } from '../rules/order';
import { itemKey, type TodayHeading } from '../rules/today-sections';
import { makeTask } from '../test-support/records';
import '../text/i18n';
import { ListDragContext } from './list/ListDragContext';
import type { ListItem } from './list/ListRow';
import { SectionItemList } from './SectionItemList';
import { TaskList } from './TaskList';
import { TaskSection } from './TaskSection';

beforeAll(() => {
  Element.prototype.scrollIntoView ??= () => {};
});

const noop = () => {};
const listOf = (id: string) =>
  screen.getAllByRole('listbox').find((list) => list.dataset.containerId === id)!;
const selectedIn = (id: string) =>
  within(listOf(id))
    .queryAllByRole('option')
    .filter((row) => row.getAttribute('aria-selected') === 'true')
    .map((row) => row.dataset.taskId ?? row.dataset.headingId);

type Move = [string, string, string, string | null];

/** Three sections as a view shows them; a move takes the task out of one and into another. */
function View({ moves, refuse = [] }: { moves: Move[]; refuse?: string[] }) {
  const [lists, setLists] = useState<Record<string, Task[]>>({
    A: [makeTask({ id: 'a1', title: 'A one' }), makeTask({ id: 'a2', title: 'A two' })],
    B: [],
    C: [makeTask({ id: 'c1', title: 'C one' })],
  });
  const onTaskMove = (taskId: string, from: string, to: string, before: string | null) => {
    moves.push([taskId, from, to, before]);
    setLists((current) => {
      const task = current[from]!.find((entry) => entry.id === taskId)!;
      const target = current[to]!.filter((entry) => entry.id !== taskId);
      const at = before === null ? target.length : target.findIndex((t) => t.id === before);
      target.splice(at, 0, task);
      return { ...current, [from]: current[from]!.filter((t) => t.id !== taskId), [to]: target };
    });
  };
  return (
    <Tooltip.Provider>
      <ListDragContext onTaskMove={onTaskMove} canDropInContainer={(id) => !refuse.includes(id)}>
        {(['A', 'B', 'C'] as const).map((id) => (
          <TaskSection
            key={id}
            id={id}
            title={`Section ${id}`}
            taskCount={lists[id]!.length}
            empty={lists[id]!.length === 0}
          >
            <TaskList
              tasks={lists[id]!}
              containerId={id}
              onTasksReorder={noop}
              onTaskTitleChange={noop}
              onTaskStatusToggle={noop}
            />
          </TaskSection>
        ))}
      </ListDragContext>
    </Tooltip.Provider>
  );
}

describe('moving a task between lists with the keyboard', () => {
  it('Ctrl+Shift+Down moves into the next list, even an empty one, and selects it there', async () => {
    const moves: Move[] = [];
    render(<View moves={moves} />);
    listOf('A').focus();
    fireEvent.keyDown(listOf('A'), { key: 'ArrowDown' });
    fireEvent.keyDown(listOf('A'), { key: 'ArrowDown', ctrlKey: true, shiftKey: true });
    expect(moves).toEqual([['a1', 'A', 'B', null]]);
    await waitFor(() => expect(selectedIn('B')).toEqual(['a1']));
    expect(listOf('B')).toHaveFocus();

    // Down again lands at the top of the next list; up goes to the end of the previous one.
    fireEvent.keyDown(listOf('B'), { key: 'ArrowDown', ctrlKey: true, shiftKey: true });
    expect(moves.at(-1)).toEqual(['a1', 'B', 'C', 'c1']);
    await waitFor(() => expect(selectedIn('C')).toEqual(['a1']));
    fireEvent.keyDown(listOf('C'), { key: 'ArrowUp', ctrlKey: true, shiftKey: true });
    expect(moves.at(-1)).toEqual(['a1', 'C', 'B', null]);
  });

  it('passes over lists the view does not accept', () => {
    const moves: Move[] = [];
    render(<View moves={moves} refuse={['B']} />);
    listOf('A').focus();
    fireEvent.keyDown(listOf('A'), { key: 'ArrowDown' });
    fireEvent.keyDown(listOf('A'), { key: 'ArrowDown', ctrlKey: true, shiftKey: true });
    expect(moves).toEqual([['a1', 'A', 'C', 'c1']]);
  });

  it('the section header counts tasks and folds the body', () => {
    render(<View moves={[]} />);
    const header = screen.getByRole('button', { name: /Section A/ });
    expect(header).toHaveAttribute('aria-expanded', 'true');
    expect(within(header).getByTestId('section-count')).toHaveTextContent('2');
    fireEvent.click(header);
    expect(header).toHaveAttribute('aria-expanded', 'false');
    expect(screen.getAllByRole('listbox')).toHaveLength(1);
    expect(screen.getByTestId('drop-zone')).toHaveTextContent('No tasks');
  });
});

describe('a list with headings', () => {
  const heading = (id: string, title: string): TodayHeading => ({ id, title, color: 'teal' });

  function Sections({ log }: { log: string[] }) {
    const [items, setItems] = useState<ListItem[]>([
      { type: 'heading', id: 'h1', data: heading('h1', 'Morning') },
      { type: 'task', id: 't1', data: makeTask({ id: 't1', title: 'Stretch' }) },
      { type: 'heading', id: 'h2', data: heading('h2', '') },
    ]);
    return (
      <Tooltip.Provider>
        <SectionItemList
          items={items}
          containerId="scheduled-today"
          onItemsReorder={(list, dragged, target) => {
            log.push(`reorder ${list} ${dragged} ${target}`);
            setItems((current) => {
              const keys = reorderByDrop(current.map(itemKey), dragged, target)!;
              return keys.map((key) => current.find((item) => itemKey(item) === key)!);
            });
          }}
          onTaskTitleChange={noop}
          onTaskStatusToggle={(id) => log.push(`toggle ${id}`)}
          onHeadingTitleChange={(id, title) => log.push(`title ${id} ${title}`)}
          onHeadingColorChange={noop}
          onHeadingDelete={(id) => {
            log.push(`delete ${id}`);
            setItems((current) => current.filter((item) => item.id !== id));
          }}
        />
      </Tooltip.Provider>
    );
  }

  it('edits, moves and deletes headings by key; Space and Backspace leave the other kind alone', () => {
    const log: string[] = [];
    render(<Sections log={log} />);
    const list = screen.getByRole('listbox');
    list.focus();
    expect(screen.getAllByTestId('heading-title').map((e) => e.textContent)).toEqual([
      'Morning',
      'Untitled',
    ]);
    fireEvent.keyDown(list, { key: 'ArrowDown' }); // the first heading
    fireEvent.keyDown(list, { key: ' ' });
    fireEvent.keyDown(list, { key: 'Enter' });
    const input = screen.getByTestId('heading-title-input');
    fireEvent.change(input, { target: { value: ' Early ' } });
    fireEvent.keyDown(input, { key: 'Enter' });
    fireEvent.keyDown(list, { key: 'ArrowDown', ctrlKey: true }); // below the task
    expect(selectedIn('scheduled-today')).toEqual(['h1']);
    fireEvent.keyDown(list, { key: 'ArrowUp' }); // the task
    fireEvent.keyDown(list, { key: 'Backspace' });
    fireEvent.keyDown(list, { key: ' ' });
    fireEvent.keyDown(list, { key: 'End' }); // the last heading
    fireEvent.keyDown(list, { key: 'Delete' });
    expect(log).toEqual([
      'title h1 Early',
      'reorder scheduled-today heading:h1 t1',
      'toggle t1',
      'delete h2',
    ]);
    // The deleted heading was last: the selection moves up to the previous item.
    expect(selectedIn('scheduled-today')).toEqual(['h1']);
  });
});
