import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { useState } from 'react';
import { toast } from 'sonner';
import { commands } from '../data/command-access';
import { preferencesQuery, preferencesSaveMutation } from '../data/preferences';
import type { AppPreferences } from '../platform';
import { reinitialiseVault } from '../state/actions';
import { translate } from '../text/i18n';
import { vaultConfigChanges } from './vault-config';

/**
 * The dialog's edits of the stored preferences. Every edit saves a whole new record built
 * from the cached one; there is no Save button.
 */
export function usePreferencesEditor() {
  const client = useQueryClient();
  const query = useQuery(preferencesQuery);
  const mutation = useMutation(preferencesSaveMutation(client));
  const [reinitialising, setReinitialising] = useState(false);
  const preferences = query.data;

  /** Saves the record; the save's own toasts report the outcome. */
  const save = async (next: AppPreferences): Promise<boolean> => {
    try {
      await mutation.mutateAsync(next);
      return true;
    } catch {
      return false;
    }
  };

  /**
   * Saves a record whose vault fields may have changed; a changed configuration with all
   * three directories set loads the vault again.
   */
  const saveVault = async (next: AppPreferences): Promise<boolean> => {
    const changed = vaultConfigChanges(client.getQueryData(preferencesQuery.queryKey), next);
    if (!(await save(next))) return false;
    if (!changed || !next.tasksDir || !next.projectsDir || !next.areasDir) return true;
    setReinitialising(true);
    try {
      await reinitialiseVault(client, {
        tasksDir: next.tasksDir,
        projectsDir: next.projectsDir,
        areasDir: next.areasDir,
        ignore: next.ignore,
      });
      return true;
    } catch {
      toast.error(translate('toast.error.vaultReinitialize'));
      return false;
    } finally {
      // The reload emptied the cache; the record just saved is still the stored one.
      client.setQueryData(preferencesQuery.queryKey, next);
      setReinitialising(false);
    }
  };

  /**
   * Registers the new quick entry shortcut (null: the default) before storing it, and
   * registers the previous one again when the store fails.
   */
  const changeShortcut = async (shortcut: string | null): Promise<void> => {
    if (!preferences) return;
    const previous = preferences.quickPaneShortcut;
    const registered = await commands.updateQuickPaneShortcut(shortcut);
    if (registered.status === 'error') {
      toast.error(translate('toast.error.shortcutFailed'), { description: registered.error });
      return;
    }
    if (await save({ ...preferences, quickPaneShortcut: shortcut })) return;
    const restored = await commands.updateQuickPaneShortcut(previous);
    if (restored.status === 'error')
      toast.error(translate('toast.error.shortcutRestoreFailed'), {
        description: translate('toast.error.shortcutRestoreDescription'),
      });
  };

  return {
    preferences,
    loaded: preferences !== undefined,
    saving: mutation.isPending,
    reinitialising,
    save,
    saveVault,
    changeShortcut,
  };
}

export type PreferencesEditor = ReturnType<typeof usePreferencesEditor>;
