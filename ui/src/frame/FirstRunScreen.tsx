import { useQuery, useQueryClient } from '@tanstack/react-query';
import { FolderOpen, FolderX } from 'lucide-react';
import { useEffect } from 'react';
import { useText } from '../text/use-text';
import { TitleBar } from './TitleBar';
import { preferencesQuery } from '../data/preferences';
import { storedVaultQuery, vaultConfiguredQuery } from '../data/vault-status';
import { showPreferencesSection } from '../state/preferences-section-store';
import { useUiStore } from '../state/ui-store';

/**
 * Shown while the core has no vault. With no directories stored it leads to the Vault
 * settings; when stored directories have gone (an unmounted drive, a renamed folder) it
 * names the missing one and offers to try again or to choose others.
 */
export function FirstRunScreen() {
  const t = useText();
  const client = useQueryClient();
  const setPreferencesOpen = useUiStore((state) => state.setPreferencesOpen);
  const preferences = useQuery(preferencesQuery).data;
  const { tasksDir, projectsDir, areasDir } = preferences ?? {};
  const stored = Boolean(tasksDir && projectsDir && areasDir);
  const check = useQuery({
    ...storedVaultQuery(
      tasksDir ?? '',
      projectsDir ?? '',
      areasDir ?? '',
      preferences?.ignore ?? null,
    ),
    enabled: stored,
  });

  useEffect(() => {
    if (check.data?.status === 'loaded')
      void client.invalidateQueries({ queryKey: vaultConfiguredQuery.queryKey });
  }, [check.data, client]);

  const chooseFolders = () => {
    showPreferencesSection('vault');
    setPreferencesOpen(true);
  };
  const missing = check.data?.status === 'missing' ? check.data.path : null;
  if (stored && check.isPending)
    return (
      <div className="flex h-full flex-col">
        <TitleBar sidebarToggles={false} />
        <div className="flex flex-1 items-center justify-center text-faint">
          {t('view.loading')}
        </div>
      </div>
    );

  return (
    <div className="flex h-full flex-col">
      <TitleBar sidebarToggles={false} />
      <main
        data-testid="first-run"
        data-missing={missing ?? undefined}
        className="flex flex-1 flex-col items-center justify-center gap-3 bg-app px-8 text-center"
      >
        <div className="flex h-12 w-12 items-center justify-center rounded-xl bg-selected text-accent">
          {missing ? (
            <FolderX size={22} strokeWidth={1.75} />
          ) : (
            <FolderOpen size={22} strokeWidth={1.75} />
          )}
        </div>
        <h1 className="text-lg font-semibold">
          {t(missing ? 'frame.missingDirectory.title' : 'frame.notConfigured.title')}
        </h1>
        <p className="max-w-md text-[13px] break-words text-muted">
          {missing
            ? t('frame.missingDirectory.body', { path: missing })
            : t('frame.notConfigured.body')}
        </p>
        <div className="mt-2 flex gap-2">
          {missing && (
            <button
              type="button"
              data-testid="retry-vault"
              onClick={() => void check.refetch()}
              className="h-8 rounded-md border border-line px-4 text-[13px] font-medium text-fg hover:bg-hover"
            >
              {t('frame.missingDirectory.retry')}
            </button>
          )}
          <button
            type="button"
            data-testid="choose-folders"
            onClick={chooseFolders}
            className="h-8 rounded-md bg-accent px-4 text-[13px] font-medium text-accent-fg hover:opacity-90"
          >
            {t('frame.notConfigured.action')}
          </button>
        </div>
      </main>
    </div>
  );
}
