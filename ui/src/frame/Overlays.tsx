import { X } from 'lucide-react';
import { Dialog } from 'radix-ui';
import { useTranslation } from 'react-i18next';
import { ThemeSetting } from './ThemeSetting';
import { useUiStore } from '../state/ui-store';

const SECTIONS = ['general', 'vault', 'quickEntry', 'advanced'] as const;

/**
 * The layer above the panels: command palette, quick search and the preferences dialog.
 * The preferences dialog shows its frame and the colour theme; its other sections come
 * with the settings work.
 */
export function Overlays() {
  const { t } = useTranslation();
  const open = useUiStore((state) => state.preferencesOpen);
  const setOpen = useUiStore((state) => state.setPreferencesOpen);
  return (
    <Dialog.Root open={open} onOpenChange={setOpen}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-40 bg-black/30" />
        <Dialog.Content
          data-testid="preferences-dialog"
          className="fixed inset-0 z-50 m-auto flex h-[min(600px,85vh)] w-[min(900px,90vw)] overflow-hidden rounded-xl border border-line bg-app shadow-[var(--shadow)]"
        >
          <nav className="flex w-48 shrink-0 flex-col gap-0.5 border-r border-line bg-sidebar p-2 max-[760px]:hidden">
            {SECTIONS.map((section, index) => (
              <div
                key={section}
                className={`flex h-7 items-center rounded-md px-2 text-[13px] ${index === 0 ? 'bg-selected font-medium' : 'text-muted'}`}
              >
                {t(`preferences.${section}`)}
              </div>
            ))}
          </nav>
          <div className="flex min-w-0 flex-1 flex-col">
            <div className="flex h-12 items-center border-b border-line px-5">
              <Dialog.Title className="text-[14px] font-semibold">
                {t('preferences.title')}
              </Dialog.Title>
              <Dialog.Close
                aria-label={t('titlebar.close')}
                className="ml-auto inline-flex h-6 w-6 items-center justify-center rounded-md text-muted hover:bg-hover hover:text-fg"
              >
                <X size={15} />
              </Dialog.Close>
            </div>
            <div className="flex min-h-0 flex-1 flex-col overflow-y-auto px-5 py-4">
              <Dialog.Description className="text-[13px] text-muted">
                {t('preferences.description')}
              </Dialog.Description>
              <h3 className="mt-5 text-[11px] font-semibold tracking-wide text-faint uppercase">
                {t('preferences.general.appearance')}
              </h3>
              <div className="mt-1 border-t border-line">
                <ThemeSetting />
              </div>
            </div>
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
