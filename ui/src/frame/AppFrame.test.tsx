import { QueryClientProvider } from '@tanstack/react-query';
import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { Tooltip } from 'radix-ui';
import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { coreCommands, currentWindow, os } from '../platform';
import { createQueryClient } from '../data/query-client';
import { makeArea, makeProject } from '../test-support/records';
import '../text/i18n';
import { AppFrame } from './AppFrame';
import { useNavigationStore } from '../state/navigation-store';
import { useUiStore } from '../state/ui-store';
import { useViewModeStore } from '../state/view-mode-store';

vi.mock('../platform', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../platform')>();
  const { mockCoreCommands } = await import('../test-support/mock-core');
  const window = Object.fromEntries(
    Object.keys(actual.currentWindow).map((name) => [name, vi.fn().mockResolvedValue(null)]),
  );
  return {
    ...actual,
    coreCommands: mockCoreCommands(),
    currentWindow: window,
    os: { platform: vi.fn(), locale: vi.fn() },
  };
});

const core = vi.mocked(coreCommands);
const win = vi.mocked(currentWindow);

beforeAll(() => {
  globalThis.ResizeObserver ??= class {
    observe() {}
    unobserve() {}
    disconnect() {}
  };
});

beforeEach(() => {
  vi.clearAllMocks();
  vi.mocked(os.platform).mockResolvedValue('linux');
  win.isMaximized.mockResolvedValue(false);
  core.listTasks.mockResolvedValue([]);
  core.listAreas.mockResolvedValue([makeArea({ id: 'a1', title: 'Work' })]);
  core.listProjects.mockResolvedValue([
    makeProject({ id: 'p1', title: 'Launch', area: '[[Work]]', status: 'blocked' }),
  ]);
  useNavigationStore.getState().resetNavigation();
  useUiStore.setState({ leftSidebarVisible: true, rightSidebarVisible: true });
  useViewModeStore.setState({ modes: {} });
});

function renderFrame() {
  return render(
    <QueryClientProvider client={createQueryClient()}>
      <Tooltip.Provider>
        <AppFrame />
      </Tooltip.Provider>
    </QueryClientProvider>,
  );
}

describe('title bar', () => {
  it('draws caption buttons on Linux and drags from the bar but not from a button', async () => {
    renderFrame();
    const minimize = await screen.findByTestId('caption-minimize');
    fireEvent.mouseDown(minimize, { button: 0, detail: 1 });
    expect(win.startDragging).not.toHaveBeenCalled();
    fireEvent.click(minimize);
    await waitFor(() => expect(win.minimize).toHaveBeenCalled());

    fireEvent.mouseDown(screen.getByTestId('title-bar'), { button: 0, detail: 1 });
    expect(win.startDragging).toHaveBeenCalledTimes(1);
    fireEvent.doubleClick(screen.getByTestId('title-bar'));
    await waitFor(() => expect(win.toggleMaximize).toHaveBeenCalled());
  });

  it('restores a maximized window and falls back to toggling when that fails', async () => {
    win.isMaximized.mockResolvedValue(true);
    renderFrame();
    const button = await screen.findByRole('button', { name: 'Restore window' });
    fireEvent.click(button);
    await waitFor(() => expect(win.unmaximize).toHaveBeenCalled());
    await screen.findByRole('button', { name: 'Maximize window' });

    win.maximize.mockRejectedValueOnce(new Error('no'));
    fireEvent.click(screen.getByRole('button', { name: 'Maximize window' }));
    await waitFor(() => expect(win.toggleMaximize).toHaveBeenCalled());
  });

  it('hides and shows each sidebar panel with its toggle', async () => {
    renderFrame();
    await screen.findByTestId('panel-left');
    fireEvent.click(screen.getByTestId('toggle-left-sidebar'));
    fireEvent.click(screen.getByTestId('toggle-right-sidebar'));
    expect(screen.queryByTestId('panel-left')).toBeNull();
    expect(screen.queryByTestId('panel-right')).toBeNull();
    expect(screen.getByTestId('panel-main')).toBeInTheDocument();
    expect(screen.getByTestId('toggle-left-sidebar')).toHaveAccessibleName('Show Left Sidebar');
  });
});

describe('main header', () => {
  it('titles the selection, falls back for a vanished project, and stores the view mode', async () => {
    renderFrame();
    expect(screen.getByTestId('header-title')).toHaveTextContent('Today');
    expect(screen.queryByTestId('view-mode-switch')).toBeNull();

    fireEvent.click(await screen.findByTestId('nav-area-a1'));
    expect(screen.getByTestId('header-title')).toHaveTextContent('Work');
    expect(screen.getByTestId('area-badges')).toHaveTextContent('1Blocked');
    fireEvent.click(screen.getByRole('radio', { name: 'Kanban view' }));
    expect(useViewModeStore.getState().modes).toEqual({ area: 'kanban' });

    fireEvent.click(screen.getByTestId('nav-back'));
    expect(screen.getByTestId('header-title')).toHaveTextContent('Today');

    useNavigationStore.getState().navigate({ type: 'project', id: 'gone' });
    await screen.findByText('Project');
  });
});
