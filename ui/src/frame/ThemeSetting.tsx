import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { Monitor, Moon, Sun } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { preferencesQuery, preferencesSaveMutation } from '../data/preferences';
import type { Theme } from '../platform';
import { useTheme } from '../text/theme-context';

const CHOICES: { theme: Theme; icon: typeof Sun }[] = [
  { theme: 'light', icon: Sun },
  { theme: 'dark', icon: Moon },
  { theme: 'system', icon: Monitor },
];

/**
 * The colour theme row of the preferences dialog. A choice applies at once, reaches the
 * quick entry window through `theme-changed` and is saved into the preferences.
 */
export function ThemeSetting() {
  const { t } = useTranslation();
  const { theme, setTheme } = useTheme();
  const client = useQueryClient();
  const preferences = useQuery(preferencesQuery);
  const save = useMutation(preferencesSaveMutation(client));

  const choose = (next: Theme) => {
    if (next === theme) return;
    setTheme(next);
    if (preferences.data) save.mutate({ ...preferences.data, theme: next });
  };

  return (
    <div className="flex items-center gap-6 py-3">
      <div className="min-w-0 flex-1">
        <div className="text-[13px] font-medium text-fg">
          {t('preferences.appearance.colorTheme')}
        </div>
        <div className="text-xs text-muted">
          {t('preferences.appearance.colorThemeDescription')}
        </div>
      </div>
      <div
        role="radiogroup"
        aria-label={t('preferences.appearance.colorTheme')}
        data-testid="theme-setting"
        className="flex items-center rounded-md border border-line bg-subtle p-0.5"
      >
        {CHOICES.map(({ theme: choice, icon: Icon }) => {
          const selected = choice === theme;
          return (
            <button
              key={choice}
              type="button"
              role="radio"
              aria-checked={selected}
              data-testid={`theme-${choice}`}
              onClick={() => choose(choice)}
              className={`inline-flex h-6 items-center gap-1.5 rounded-[5px] px-2.5 text-xs transition-colors ${
                selected ? 'bg-app font-medium text-fg shadow-sm' : 'text-muted hover:text-fg'
              }`}
            >
              <Icon size={13} strokeWidth={1.75} />
              {t(`preferences.appearance.theme.${choice}`)}
            </button>
          );
        })}
      </div>
    </div>
  );
}
