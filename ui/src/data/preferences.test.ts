import { MutationObserver } from '@tanstack/react-query';
import { toast } from 'sonner';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { coreCommands, type AppPreferences } from '../platform';
import { commandError } from '../test-support/mock-core';
import { createQueryClient } from './query-client';
import { queryKeys } from './query-keys';
import { DEFAULT_PREFERENCES, preferencesQuery, preferencesSaveMutation } from './preferences';

vi.mock('../platform', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../platform')>();
  const { mockCoreCommands } = await import('../test-support/mock-core');
  return { ...actual, coreCommands: mockCoreCommands() };
});

const core = vi.mocked(coreCommands);
const saved: AppPreferences = { ...DEFAULT_PREFERENCES, theme: 'dark', tasksDir: '/t' };

beforeEach(() => vi.clearAllMocks());

describe('preferences', () => {
  it('reads the defaults, without a toast, when the core cannot load the file', async () => {
    core.loadPreferences.mockRejectedValue(
      commandError('load_preferences', 'Failed to parse preferences: x'),
    );
    const errorToast = vi.spyOn(toast, 'error');
    const client = createQueryClient();
    await expect(client.fetchQuery(preferencesQuery)).resolves.toEqual(DEFAULT_PREFERENCES);
    expect(errorToast).not.toHaveBeenCalled();
  });

  it('caches the record that was sent and confirms every successful save', async () => {
    core.savePreferences.mockResolvedValue(null);
    const success = vi.spyOn(toast, 'success');
    const client = createQueryClient();
    await new MutationObserver(client, preferencesSaveMutation(client)).mutate(saved);
    expect(client.getQueryData(queryKeys.preferences)).toEqual(saved);
    expect(success).toHaveBeenCalledWith('Preferences saved');
  });

  it('keeps the cached record and reports the core’s text when a save fails', async () => {
    const message = "Invalid theme: must be 'light', 'dark', or 'system'";
    core.savePreferences.mockRejectedValue(commandError('save_preferences', message));
    const errorToast = vi.spyOn(toast, 'error');
    const client = createQueryClient();
    client.setDefaultOptions({ mutations: { retry: false } });
    client.setQueryData(queryKeys.preferences, DEFAULT_PREFERENCES);
    await expect(
      new MutationObserver(client, preferencesSaveMutation(client)).mutate(saved),
    ).rejects.toThrow(message);
    expect(client.getQueryData(queryKeys.preferences)).toEqual(DEFAULT_PREFERENCES);
    expect(errorToast).toHaveBeenCalledWith('Failed to save preferences', {
      description: message,
    });
  });
});
