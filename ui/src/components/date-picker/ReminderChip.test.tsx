import { fireEvent, render, screen } from '@testing-library/react';
import { Tooltip } from 'radix-ui';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { withScrollAreaHeight } from '../../test-support/layout';
import '../../text/i18n';
import { ReminderChip } from './ReminderChip';

withScrollAreaHeight('[role="grid"]', 250);
beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 11, 14, 10, 30));
});
afterEach(() => vi.useRealTimers());

function renderChip(value: string | null) {
  const onChange = vi.fn();
  render(
    <Tooltip.Provider>
      <ReminderChip value={value} onChange={onChange} testId="remind" />
    </Tooltip.Provider>,
  );
  fireEvent.click(screen.getByTestId('remind'));
  return onChange;
}

const time = () => screen.getByLabelText('Time');
const dateField = () => screen.getByTestId('date-picker-input');

describe('ReminderChip', () => {
  it('sets the picked day at the typed time', () => {
    const onChange = renderChip(null);
    expect(screen.getByTestId('remind')).toHaveAccessibleName('Remind');
    expect(time()).toHaveValue('09:00');
    fireEvent.change(time(), { target: { value: '14:45' } });
    fireEvent.change(dateField(), { target: { value: 'tom' } });
    fireEvent.keyDown(dateField(), { key: 'Enter' });
    expect(onChange).toHaveBeenCalledWith('2026-12-15T14:45');
  });

  it('moves the time on its day with Enter, and clears', () => {
    const onChange = renderChip('2026-12-20T08:00');
    expect(screen.getByTestId('remind')).toHaveAccessibleName('Remind: 20 Dec 08:00');
    fireEvent.change(time(), { target: { value: '18:05' } });
    fireEvent.keyDown(time(), { key: 'Enter' });
    expect(onChange).toHaveBeenLastCalledWith('2026-12-20T18:05');

    fireEvent.click(screen.getByTestId('remind'));
    fireEvent.click(screen.getByRole('button', { name: 'Clear' }));
    expect(onChange).toHaveBeenLastCalledWith(null);
  });
});
