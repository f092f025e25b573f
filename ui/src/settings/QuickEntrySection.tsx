import { useQuery } from '@tanstack/react-query';
import { useText } from '../text/use-text';
import { commands } from '../data/command-access';
import { DesktopShortcutPanel } from './DesktopShortcutPanel';
import { InfoBox, SettingRow, SettingsGroup } from './SettingsParts';
import { ShortcutRecorder } from './ShortcutRecorder';
import type { PreferencesEditor } from './use-preferences-editor';

const FALLBACK_SHORTCUT = 'CommandOrControl+Shift+.';

const defaultShortcutQuery = {
  queryKey: ['default-quick-pane-shortcut'] as const,
  queryFn: () => commands.getDefaultQuickPaneShortcut(),
  staleTime: Infinity,
};

// The panel's own keys: the primary modifier and Shift as each platform writes them.
const PANE_KEYS = [
  [['mod', 'Enter'], 'shortcutSave'],
  [['mod', 'shift', 'Enter'], 'shortcutToggleNotes'],
  [['mod', 'T'], 'shortcutToday'],
  [['mod', 'D'], 'shortcutScheduled'],
  [['mod', 'shift', 'D'], 'shortcutDue'],
  [['mod', 'S'], 'shortcutStatus'],
  [['Esc'], 'shortcutDismiss'],
] as const;

function keyCap(key: string, mac: boolean): string {
  if (key === 'mod') return mac ? '⌘' : 'Ctrl';
  if (key === 'shift') return mac ? '⇧' : 'Shift';
  return key;
}

/** The global shortcut of the quick entry window and the list of the panel's keys. */
export function QuickEntrySection({ editor, mac }: { editor: PreferencesEditor; mac: boolean }) {
  const t = useText();
  const { preferences, saving } = editor;
  const fallback = useQuery(defaultShortcutQuery).data ?? FALLBACK_SHORTCUT;
  return (
    <div data-testid="preferences-quick-entry">
      <InfoBox>{t('preferences.quickEntry.info')}</InfoBox>
      <SettingsGroup title={t('preferences.quickEntry.keyboardShortcuts')}>
        <SettingRow
          label={t('preferences.quickEntry.quickPaneShortcut')}
          description={t('preferences.quickEntry.quickPaneShortcutDescription')}
        >
          <ShortcutRecorder
            value={preferences?.quickPaneShortcut ?? null}
            defaultValue={fallback}
            onChange={(shortcut) => void editor.changeShortcut(shortcut)}
            disabled={!preferences || saving}
            mac={mac}
            label={t('preferences.quickEntry.quickPaneShortcut')}
          />
        </SettingRow>
      </SettingsGroup>
      <DesktopShortcutPanel />
      <SettingsGroup title={t('preferences.quickEntry.paneShortcuts')}>
        <div className="py-3">
          <p className="mb-3 text-xs text-muted">
            {t('preferences.quickEntry.paneShortcutsIntro')}
          </p>
          <dl className="grid grid-cols-[auto_1fr] items-center gap-x-4 gap-y-2">
            {PANE_KEYS.map(([keys, text]) => (
              <div key={text} className="contents">
                <dt className="flex gap-1">
                  {keys.map((key) => (
                    <kbd
                      key={key}
                      className="inline-flex h-6 min-w-6 items-center justify-center rounded-md border border-line bg-subtle px-1.5 font-sans text-[11.5px] text-fg shadow-[0_1px_0_var(--border)]"
                    >
                      {keyCap(key, mac)}
                    </kbd>
                  ))}
                </dt>
                <dd className="text-[13px] text-fg">{t(`preferences.quickEntry.${text}`)}</dd>
              </div>
            ))}
          </dl>
        </div>
      </SettingsGroup>
    </div>
  );
}
