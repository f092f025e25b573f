import { fireEvent, render, screen } from '@testing-library/react';
import { Tooltip } from 'radix-ui';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { withScrollAreaHeight } from '../../test-support/layout';
import { makeTask } from '../../test-support/records';
import '../../text/i18n';
import { boardCardVariant } from '../board/board-columns';
import { TaskCard, type TaskCardProps } from './TaskCard';

withScrollAreaHeight('[role="grid"]', 250);
beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 11, 14, 10));
});
afterEach(() => vi.useRealTimers());

function renderCard(props: Partial<TaskCardProps> = {}) {
  const task = makeTask({ id: 't1', title: 'Write report', status: 'ready' });
  const handlers = {
    onClick: vi.fn(),
    onTitleChange: vi.fn(),
    onScheduledChange: vi.fn(),
  };
  render(
    <Tooltip.Provider>
      <TaskCard task={task} {...handlers} {...props} />
    </Tooltip.Provider>,
  );
  return handlers;
}

describe('TaskCard title editing', () => {
  it.each([
    [
      'saves a changed title, trimmed, with Enter',
      '  Write the report ',
      'Enter',
      'Write the report',
    ],
    ['never saves an empty title', '   ', 'Enter', null],
    ['restores the title with Escape', 'Something else', 'Escape', null],
    ['saves nothing when the title is unchanged', 'Write report', 'Enter', null],
  ])('%s', (_case, typed, key, saved) => {
    const { onTitleChange } = renderCard();
    fireEvent.doubleClick(screen.getByTestId('task-card'));
    const field = screen.getByTestId('card-title-input');
    fireEvent.change(field, { target: { value: typed } });
    fireEvent.keyDown(field, { key });
    if (saved === null) expect(onTitleChange).not.toHaveBeenCalled();
    else expect(onTitleChange).toHaveBeenCalledWith('t1', saved);
    expect(screen.queryByTestId('card-title-input')).toBeNull();
    expect(screen.getByTestId('card-title')).toHaveTextContent('Write report');
  });

  it('saves when the field loses the focus, and keeps Shift+Enter for a new line', () => {
    const { onTitleChange } = renderCard({ autoFocusEdit: true });
    const field = screen.getByTestId('card-title-input');
    expect(field).toHaveFocus();
    fireEvent.change(field, { target: { value: 'Two\nlines' } });
    fireEvent.keyDown(field, { key: 'Enter', shiftKey: true });
    expect(onTitleChange).not.toHaveBeenCalled();
    fireEvent.blur(field);
    expect(onTitleChange).toHaveBeenCalledWith('t1', 'Two\nlines');
  });

  it('opens with Enter and renames with F2 from the keyboard', () => {
    const { onClick } = renderCard();
    const card = screen.getByTestId('task-card');
    fireEvent.keyDown(card, { key: 'Enter' });
    expect(onClick).toHaveBeenCalledTimes(1);
    fireEvent.keyDown(card, { key: 'F2' });
    expect(screen.getByTestId('card-title-input')).toHaveFocus();
  });
});

describe('TaskCard date chips', () => {
  it('keeps clicks on a chip from the card and clears a date with ""', () => {
    const task = makeTask({ id: 't1', title: 'Write report', scheduled: '2026-12-16' });
    const { onClick, onScheduledChange } = renderCard({ task });
    fireEvent.click(screen.getByTestId('card-scheduled'));
    expect(onClick).not.toHaveBeenCalled();
    fireEvent.click(screen.getByTestId('date-picker-clear'));
    expect(onScheduledChange).toHaveBeenCalledWith('t1', '');
  });

  it('does not colour the past due date of a finished task as overdue', () => {
    renderCard({ task: makeTask({ id: 't1', status: 'done', due: '2026-12-07' }) });
    expect(screen.getByTestId('card-due')).toHaveStyle({ color: 'var(--due)' });
  });
});

describe('boardCardVariant', () => {
  it.each([
    [{ status: 'done' as const, due: '2026-12-01' }, 'done'],
    [{ status: 'dropped' as const }, 'done'],
    [{ deferUntil: '2026-12-15', due: '2026-12-01' }, 'deferred'],
    [{ deferUntil: '2026-12-14', due: '2026-12-13' }, 'overdue'],
    [{ due: '2026-12-14' }, 'default'],
    [{ due: 'someday' }, 'default'],
  ])('%j is %s', (fields, variant) => {
    expect(boardCardVariant(makeTask({ id: 't', status: 'ready', ...fields }))).toBe(variant);
  });
});
