import { ChevronRight, FolderOpen, Keyboard, Settings2, Wrench, X } from 'lucide-react';
import { Dialog } from 'radix-ui';
import { useEffect, useState } from 'react';
import { useText } from '../text/use-text';
import { os } from '../platform';
import { usePreferencesSection, type PreferencesSection } from '../state/preferences-section-store';
import { useUiStore } from '../state/ui-store';
import { AdvancedSection } from './AdvancedSection';
import { GeneralSection } from './GeneralSection';
import { QuickEntrySection } from './QuickEntrySection';
import { usePreferencesEditor } from './use-preferences-editor';
import { VaultSection } from './VaultSection';

const SECTIONS: { id: PreferencesSection; icon: typeof Settings2 }[] = [
  { id: 'general', icon: Settings2 },
  { id: 'vault', icon: FolderOpen },
  { id: 'quickEntry', icon: Keyboard },
  { id: 'advanced', icon: Wrench },
];

function useMac(): boolean {
  const [mac, setMac] = useState(false);
  useEffect(() => {
    let live = true;
    os.platform().then(
      (platform) => live && setMac(platform === 'macos'),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, []);
  return mac;
}

function SectionContent({ section, mac }: { section: PreferencesSection; mac: boolean }) {
  const editor = usePreferencesEditor();
  switch (section) {
    case 'general':
      return <GeneralSection editor={editor} />;
    case 'vault':
      return <VaultSection editor={editor} />;
    case 'quickEntry':
      return <QuickEntrySection editor={editor} mac={mac} />;
    case 'advanced':
      return <AdvancedSection />;
  }
}

/** The preferences dialog: a section list on the left, the chosen section on the right. */
export function PreferencesDialog() {
  const t = useText();
  const open = useUiStore((state) => state.preferencesOpen);
  const setOpen = useUiStore((state) => state.setPreferencesOpen);
  const [section, setSection] = usePreferencesSection();
  const mac = useMac();
  return (
    <Dialog.Root open={open} onOpenChange={setOpen}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-40 bg-black/30" />
        <Dialog.Content
          data-testid="preferences-dialog"
          onEscapeKeyDown={(event) => {
            // Escape in the pattern field only clears it.
            if ((event.target as Element | null)?.closest?.('[data-testid="ignore-patterns"]'))
              event.preventDefault();
          }}
          className="fixed inset-0 z-50 m-auto flex h-[min(600px,90vh)] w-[min(900px,94vw)] overflow-hidden rounded-xl border border-line bg-app shadow-[var(--shadow)] min-[1400px]:w-[1000px]"
        >
          <nav
            aria-label={t('preferences.title')}
            className="flex w-48 shrink-0 flex-col gap-0.5 border-r border-line bg-sidebar p-2 pt-3 max-[760px]:hidden"
          >
            {SECTIONS.map(({ id, icon: Icon }) => (
              <button
                key={id}
                type="button"
                data-testid={`preferences-nav-${id}`}
                aria-current={id === section ? 'page' : undefined}
                onClick={() => setSection(id)}
                className={`flex h-7 items-center gap-2 rounded-md px-2 text-left text-[13px] ${
                  id === section
                    ? 'bg-selected font-medium text-fg'
                    : 'text-muted hover:bg-hover hover:text-fg'
                }`}
              >
                <Icon size={14} strokeWidth={1.75} />
                {t(`preferences.${id}`)}
              </button>
            ))}
          </nav>
          <div className="flex min-w-0 flex-1 flex-col">
            <div className="flex h-12 shrink-0 items-center border-b border-line px-5">
              <div className="flex items-center gap-1 text-[13px]">
                <Dialog.Title className="font-normal text-muted">
                  {t('preferences.title')}
                </Dialog.Title>
                <ChevronRight size={13} className="text-faint" aria-hidden />
                <span className="font-semibold text-fg">{t(`preferences.${section}`)}</span>
              </div>
              <Dialog.Description className="sr-only">
                {t('preferences.description')}
              </Dialog.Description>
              <Dialog.Close
                aria-label={t('titlebar.close')}
                className="ml-auto inline-flex h-6 w-6 items-center justify-center rounded-md text-muted hover:bg-hover hover:text-fg"
              >
                <X size={15} />
              </Dialog.Close>
            </div>
            <div className="min-h-0 flex-1 overflow-y-auto px-6 py-5">
              <SectionContent section={section} mac={mac} />
            </div>
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
