import { FolderOpen } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { TitleBar } from './TitleBar';
import { useUiStore } from '../state/ui-store';

/** Shown while the core has no vault directories; the settings dialog sets them. */
export function FirstRunScreen() {
  const { t } = useTranslation();
  const openPreferences = useUiStore((state) => state.setPreferencesOpen);
  return (
    <div className="flex h-full flex-col">
      <TitleBar sidebarToggles={false} />
      <main
        data-testid="first-run"
        className="flex flex-1 flex-col items-center justify-center gap-3 bg-app px-8 text-center"
      >
        <div className="flex h-12 w-12 items-center justify-center rounded-xl bg-selected text-accent">
          <FolderOpen size={22} strokeWidth={1.75} />
        </div>
        <h1 className="text-lg font-semibold">{t('frame.notConfigured.title')}</h1>
        <p className="max-w-sm text-[13px] text-muted">{t('frame.notConfigured.body')}</p>
        <button
          type="button"
          onClick={() => openPreferences(true)}
          className="mt-2 h-8 rounded-md bg-accent px-4 text-[13px] font-medium text-accent-fg hover:opacity-90"
        >
          {t('frame.notConfigured.action')}
        </button>
      </main>
    </div>
  );
}
