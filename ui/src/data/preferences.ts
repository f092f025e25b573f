import { queryOptions, type MutationOptions, type QueryClient } from '@tanstack/react-query';
import { toast } from 'sonner';
import type { AppPreferences } from '../platform';
import { commands } from './command-access';
import { queryKeys } from './query-keys';
import { PREFERENCES_STALE_TIME } from './query-client';

export const DEFAULT_PREFERENCES: AppPreferences = {
  theme: 'system',
  quickPaneShortcut: null,
  language: null,
  tasksDir: null,
  areasDir: null,
  projectsDir: null,
  ignore: null,
  showObsidianFeatures: null,
  permanentDeleteTasks: null,
};

/** A preferences file the core cannot read yields the defaults, silently. */
export const preferencesQuery = queryOptions<AppPreferences>({
  queryKey: queryKeys.preferences,
  queryFn: async () => {
    const result = await commands.loadPreferences();
    return result.status === 'ok' ? result.data : DEFAULT_PREFERENCES;
  },
  staleTime: PREFERENCES_STALE_TIME,
  gcTime: 2 * PREFERENCES_STALE_TIME,
});

export function preferencesSaveMutation(
  client: QueryClient,
): MutationOptions<AppPreferences, Error, AppPreferences> {
  return {
    mutationFn: async (preferences) => {
      const result = await commands.savePreferences(preferences);
      if (result.status === 'error') {
        toast.error('Failed to save preferences', { description: result.error });
        throw new Error(result.error);
      }
      return preferences;
    },
    onSuccess: (preferences) => {
      client.setQueryData(queryKeys.preferences, preferences);
      toast.success('Preferences saved');
    },
  };
}
