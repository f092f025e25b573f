import { Switch } from 'radix-ui';
import { useId } from 'react';
import { toast } from 'sonner';
import { os, type AppPreferences, type Theme } from '../platform';
import { isTheme } from '../text/theme-storage';
import { useTheme } from '../text/theme-context';
import {
  availableLanguages,
  changeLanguage,
  languageDisplayName,
  languageOfLocale,
} from '../text/language';
import { InfoBox, SettingRow, SettingsGroup, selectClass } from './SettingsParts';
import type { PreferencesEditor } from './use-preferences-editor';
import { i18n } from '../text/i18n';
import { useText } from '../text/use-text';

const THEMES: Theme[] = ['light', 'dark', 'system'];

/** Appearance (language, theme) and the two feature switches. */
export function GeneralSection({ editor }: { editor: PreferencesEditor }) {
  const t = useText();
  const { theme, setTheme } = useTheme();
  const { preferences, saving } = editor;
  const languageId = useId();
  const themeId = useId();

  const chooseLanguage = async (value: string) => {
    const stored = value === 'system' ? null : value;
    try {
      if (stored === null) {
        const locale = await os.locale().catch(() => null);
        const system = locale ? languageOfLocale(locale) : '';
        await changeLanguage(availableLanguages().includes(system) ? system : 'en');
      } else {
        await changeLanguage(stored);
      }
    } catch {
      toast.error(t('toast.error.generic'));
      return;
    }
    if (preferences) await editor.save({ ...preferences, language: stored });
  };

  const chooseTheme = (value: string) => {
    if (!isTheme(value)) return;
    setTheme(value);
    if (preferences) void editor.save({ ...preferences, theme: value });
  };

  const toggle = async (field: 'showObsidianFeatures' | 'permanentDeleteTasks', on: boolean) => {
    if (!preferences) return;
    const next: AppPreferences = { ...preferences, [field]: on ? true : null };
    if (!(await editor.save(next))) toast.error(t('toast.error.generic'));
  };

  const switches = [
    ['showObsidianFeatures', 'showObsidianFeatures', 'showObsidianFeaturesDescription'],
    ['permanentDeleteTasks', 'permanentDelete', 'permanentDeleteDescription'],
  ] as const;

  return (
    <div data-testid="preferences-general">
      <InfoBox>{t('preferences.general.info')}</InfoBox>
      <SettingsGroup title={t('preferences.general.appearance')}>
        <SettingRow
          label={t('preferences.appearance.language')}
          description={t('preferences.appearance.languageDescription')}
          htmlFor={languageId}
        >
          <select
            id={languageId}
            data-testid="language-select"
            className={selectClass}
            disabled={saving}
            value={preferences?.language ?? (preferences ? 'system' : i18n.language)}
            onChange={(event) => void chooseLanguage(event.target.value)}
          >
            <option value="system">{t('preferences.appearance.language.system')}</option>
            {availableLanguages().map((code) => (
              <option key={code} value={code}>
                {languageDisplayName(code)}
              </option>
            ))}
          </select>
        </SettingRow>
        <SettingRow
          label={t('preferences.appearance.colorTheme')}
          description={t('preferences.appearance.colorThemeDescription')}
          htmlFor={themeId}
        >
          <select
            id={themeId}
            data-testid="theme-select"
            className={selectClass}
            disabled={saving}
            value={theme}
            onChange={(event) => chooseTheme(event.target.value)}
          >
            {THEMES.map((choice) => (
              <option key={choice} value={choice}>
                {t(`preferences.appearance.theme.${choice}`)}
              </option>
            ))}
          </select>
        </SettingRow>
      </SettingsGroup>
      <SettingsGroup title={t('preferences.general.featureSettings')}>
        {switches.map(([field, label, description]) => (
          <SettingRow
            key={field}
            label={t(`preferences.general.${label}`)}
            description={t(`preferences.general.${description}`)}
            htmlFor={`switch-${field}`}
          >
            <Switch.Root
              id={`switch-${field}`}
              data-testid={`switch-${field}`}
              checked={preferences?.[field] === true}
              disabled={!preferences || saving}
              onCheckedChange={(on) => void toggle(field, on)}
              className="relative inline-flex h-5 w-9 items-center rounded-full bg-line-strong transition-colors disabled:opacity-50 data-[state=checked]:bg-accent"
            >
              <Switch.Thumb className="switch-thumb block h-4 w-4 rounded-full bg-white shadow" />
            </Switch.Root>
          </SettingRow>
        ))}
      </SettingsGroup>
    </div>
  );
}
