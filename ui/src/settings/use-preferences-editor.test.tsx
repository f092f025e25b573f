import { QueryClientProvider, type QueryClient } from '@tanstack/react-query';
import { act, renderHook, waitFor } from '@testing-library/react';
import type { ReactNode } from 'react';
import { toast } from 'sonner';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createQueryClient } from '../data/query-client';
import { DEFAULT_PREFERENCES } from '../data/preferences';
import { coreCommands, type AppPreferences } from '../platform';
import { commandError } from '../test-support/mock-core';
import { usePreferencesEditor } from './use-preferences-editor';

vi.mock('../platform', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../platform')>();
  const { mockCoreCommands } = await import('../test-support/mock-core');
  return { ...actual, coreCommands: mockCoreCommands() };
});
vi.mock('sonner', () => ({
  toast: Object.assign(vi.fn(), { success: vi.fn(), error: vi.fn(), info: vi.fn() }),
}));

const core = vi.mocked(coreCommands);
const stored: AppPreferences = {
  ...DEFAULT_PREFERENCES,
  tasksDir: '/t',
  areasDir: '/a',
  projectsDir: '/p',
  ignore: ['*.tmp', 'draft-*'],
  quickPaneShortcut: 'Alt+Q',
};
let client: QueryClient;

async function editor() {
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={client}>{children}</QueryClientProvider>
  );
  const hook = renderHook(() => usePreferencesEditor(), { wrapper });
  await waitFor(() => expect(hook.result.current.loaded).toBe(true));
  return hook;
}

beforeEach(() => {
  client = createQueryClient();
  client.setDefaultOptions({ mutations: { retry: false } });
  core.loadPreferences.mockResolvedValue(stored);
  core.savePreferences.mockResolvedValue(null);
  core.initVault.mockResolvedValue(null);
  core.updateQuickPaneShortcut.mockResolvedValue(null);
});
afterEach(() => {
  vi.clearAllMocks();
  client.clear();
});

describe('vault save', () => {
  it('saves the same patterns in another order without loading the vault again', async () => {
    const { result } = await editor();
    let ok = false;
    await act(async () => {
      ok = await result.current.saveVault({ ...stored, ignore: ['draft-*', '*.tmp'] });
    });
    expect(ok).toBe(true);
    expect(core.savePreferences).toHaveBeenCalledTimes(1);
    expect(core.initVault).not.toHaveBeenCalled();
  });

  it('loads the vault once all three directories are set, and only saves while one is missing', async () => {
    const { result } = await editor();
    await act(async () => void (await result.current.saveVault({ ...stored, areasDir: null })));
    expect(core.initVault).not.toHaveBeenCalled();
    await act(async () => void (await result.current.saveVault({ ...stored, areasDir: '/b' })));
    expect(core.initVault).toHaveBeenCalledWith('/t', '/p', '/b', ['*.tmp', 'draft-*']);
  });

  it('reports a failed reload', async () => {
    core.initVault.mockRejectedValue(commandError('init_vault', { type: 'io', message: 'x' }));
    const { result } = await editor();
    let ok = true;
    await act(async () => {
      ok = await result.current.saveVault({ ...stored, tasksDir: '/u' });
    });
    expect(ok).toBe(false);
    expect(toast.error).toHaveBeenCalledWith('Failed to reload vault');
  });
});

describe('quick entry shortcut change', () => {
  it('registers before saving, and saves nothing when the chord is refused', async () => {
    const { result } = await editor();
    core.updateQuickPaneShortcut.mockRejectedValueOnce(
      commandError('update_quick_pane_shortcut', "Failed to register shortcut 'Ctrl+K': taken"),
    );
    await act(() => result.current.changeShortcut('CmdOrCtrl+K'));
    expect(core.savePreferences).not.toHaveBeenCalled();
    expect(toast.error).toHaveBeenCalledWith('Failed to register shortcut', {
      description: "Failed to register shortcut 'Ctrl+K': taken",
    });

    await act(() => result.current.changeShortcut('CmdOrCtrl+Alt+Space'));
    expect(core.savePreferences).toHaveBeenCalledWith(
      expect.objectContaining({ quickPaneShortcut: 'CmdOrCtrl+Alt+Space' }),
    );
  });

  it('registers the previous chord again when the save fails, and says so when that fails too', async () => {
    const { result } = await editor();
    core.savePreferences.mockRejectedValue(commandError('save_preferences', 'disk full'));
    core.updateQuickPaneShortcut
      .mockResolvedValueOnce(null)
      .mockRejectedValueOnce(commandError('update_quick_pane_shortcut', 'gone'));
    await act(() => result.current.changeShortcut(null));
    expect(core.updateQuickPaneShortcut.mock.calls).toEqual([[null], ['Alt+Q']]);
    expect(toast.error).toHaveBeenCalledWith('Failed to restore previous shortcut', {
      description: 'The shortcut may be out of sync. Please restart the app or try again.',
    });
  });
});
