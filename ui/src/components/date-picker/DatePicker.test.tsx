import { fireEvent, render, screen } from '@testing-library/react';
import { CalendarDays } from 'lucide-react';
import { Tooltip } from 'radix-ui';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { withScrollAreaHeight } from '../../test-support/layout';
import '../../text/i18n';
import { DateChip } from './DateChip';
import { DatePicker } from './DatePicker';

// Runs under the machine's zone and again under UTC+14 and UTC-11 (see `npm test`).
withScrollAreaHeight('[role="grid"]', 250);
beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 11, 14, 10, 30));
});
afterEach(() => vi.useRealTimers());

const field = () => screen.getByTestId('date-picker-input');
const press = (key: string) => fireEvent.keyDown(field(), { key });
const cell = (year: number, month: number, day: number) =>
  document.querySelector(`[data-date="${year}-${month}-${day}"]`);
const highlighted = () =>
  document.querySelector('[role="gridcell"][aria-selected="true"]')?.getAttribute('data-date');

describe('DatePicker keys', () => {
  it('commits today with Home then Enter', () => {
    const onCommit = vi.fn();
    render(<DatePicker value={new Date(2024, 4, 5)} onCommit={onCommit} />);
    expect(highlighted()).toBe('2024-5-5');
    press('ArrowDown');
    press('ArrowRight');
    expect(highlighted()).toBe('2024-5-13');
    press('Home');
    press('Enter');
    expect(onCommit).toHaveBeenCalledWith(new Date(2026, 11, 14));
  });

  it('refuses a move before minDate and shows that day disabled', () => {
    const onChange = vi.fn();
    render(<DatePicker value={null} minDate={new Date(2026, 11, 14, 18)} onChange={onChange} />);
    press('ArrowLeft');
    expect(onChange).not.toHaveBeenCalled();
    expect(highlighted()).toBe('2026-12-14');
    expect(cell(2026, 12, 13)).toHaveAttribute('aria-disabled', 'true');
    press('PageDown');
    expect(onChange).toHaveBeenCalledWith(new Date(2027, 0, 11));
  });

  it('searches while the field holds text; Escape empties it, Enter commits a result', () => {
    const onCommit = vi.fn();
    render(<DatePicker value={null} onCommit={onCommit} />);
    fireEvent.change(field(), { target: { value: 'tom' } });
    expect(screen.getAllByRole('option')[0]).toHaveAccessibleName(
      'Tomorrow, Tuesday, December 15, 2026',
    );
    press('Escape');
    expect(field()).toHaveValue('');
    expect(screen.getByRole('grid')).toBeInTheDocument();

    fireEvent.change(field(), { target: { value: 'zzz' } });
    expect(screen.getByText('No dates found')).toBeInTheDocument();
    press('Enter');
    expect(onCommit).not.toHaveBeenCalled();

    fireEvent.change(field(), { target: { value: 'tom' } });
    press('Enter');
    expect(onCommit).toHaveBeenCalledWith(new Date(2026, 11, 15));
    expect(field()).toHaveValue('');
  });

  it('skips results outside the bounds', () => {
    const onCommit = vi.fn();
    render(<DatePicker value={null} maxDate={new Date(2026, 11, 14)} onCommit={onCommit} />);
    fireEvent.change(field(), { target: { value: '-3d' } });
    const options = screen.getAllByRole('option');
    expect(options[0]).toHaveAttribute('aria-selected', 'true');
    press('ArrowUp');
    press('Enter');
    expect(onCommit).toHaveBeenCalledWith(new Date(2026, 11, 11));
  });
});

describe('DateChip', () => {
  function renderChip(value: string | null, onChange = vi.fn()) {
    render(
      <Tooltip.Provider>
        <DateChip
          icon={CalendarDays}
          value={value}
          onChange={onChange}
          tooltip="Scheduled"
          variant="scheduled"
          testId="chip"
        />
      </Tooltip.Provider>,
    );
    fireEvent.click(screen.getByTestId('chip'));
    return onChange;
  }

  it('opens a 2024-05-05 value on 5 May and stores a picked day as its local date', () => {
    const onChange = renderChip('2024-05-05');
    expect(screen.getByTestId('chip')).toHaveTextContent('5 May 24');
    expect(highlighted()).toBe('2024-5-5');
    fireEvent.click(cell(2024, 5, 6)!);
    expect(onChange).toHaveBeenCalledWith('2024-05-06');
  });

  it('clears with the Clear button, which shows only when there is a value', () => {
    const onChange = renderChip('2024-05-05');
    fireEvent.click(screen.getByTestId('date-picker-clear'));
    expect(onChange).toHaveBeenCalledWith(null);
  });

  it('opens an unreadable value on today, with Clear to remove it', () => {
    renderChip('someday');
    expect(screen.getByTestId('chip')).toHaveTextContent('someday');
    expect(highlighted()).toBe('2026-12-14');
    expect(screen.getByTestId('date-picker-clear')).toBeInTheDocument();
  });

  it('opens an empty value on today without a Clear button', () => {
    renderChip(null);
    expect(highlighted()).toBe('2026-12-14');
    expect(screen.queryByTestId('date-picker-clear')).toBeNull();
  });
});
