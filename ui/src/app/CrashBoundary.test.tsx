import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { coreCommands, shellLog } from '../platform';
import '../text/i18n';
import { CrashBoundary } from './CrashBoundary';

vi.mock('../platform', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../platform')>();
  const { mockCoreCommands } = await import('../test-support/mock-core');
  return {
    ...actual,
    coreCommands: mockCoreCommands(),
    shellLog: { log: vi.fn().mockResolvedValue(null) },
  };
});

const core = vi.mocked(coreCommands);
let failing = true;

function Content() {
  const [label] = useState('Views');
  if (failing) throw new Error('cannot draw');
  return <p>{label}</p>;
}

const show = () =>
  render(
    <CrashBoundary>
      <Content />
    </CrashBoundary>,
  );

beforeEach(() => {
  vi.clearAllMocks();
  failing = true;
  core.saveEmergencyData.mockResolvedValue(null);
  // React reports caught render errors on the console; the test does not need them.
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});

describe('CrashBoundary', () => {
  it('shows the crash screen and keeps a record of the error', async () => {
    show();
    expect(screen.getByRole('alert')).toHaveTextContent('Something went wrong');
    await waitFor(() => expect(core.saveEmergencyData).toHaveBeenCalledTimes(1));
    const [name, record] = core.saveEmergencyData.mock.calls[0]!;
    expect(name).toMatch(/^crash-\d{13}$/);
    expect(record).toMatchObject({
      timestamp: Number(name.slice(6)),
      crashInfo: { error: 'cannot draw', componentStack: expect.stringContaining('Content') },
      state: { timestamp: new Date(Number(name.slice(6))).toISOString() },
    });
  });

  it('draws again on Try Again: a persisting error comes back with a second record', async () => {
    show();
    fireEvent.click(screen.getByRole('button', { name: 'Try Again' }));
    expect(screen.getByRole('alert')).toBeInTheDocument();
    await waitFor(() => expect(core.saveEmergencyData).toHaveBeenCalledTimes(2));

    failing = false;
    fireEvent.click(screen.getByRole('button', { name: 'Try Again' }));
    expect(screen.getByText('Views')).toBeInTheDocument();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('still shows the crash screen when the record cannot be saved', async () => {
    core.saveEmergencyData.mockRejectedValue(new Error('disk full'));
    show();
    expect(screen.getByRole('alert')).toBeInTheDocument();
    await waitFor(() =>
      expect(shellLog.log).toHaveBeenCalledWith(
        'error',
        expect.stringContaining('Could not save the crash record'),
      ),
    );
  });
});
