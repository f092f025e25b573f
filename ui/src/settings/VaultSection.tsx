import { useQuery } from '@tanstack/react-query';
import { useText } from '../text/use-text';
import { toast } from 'sonner';
import { commands } from '../data/command-access';
import type { AppPreferences } from '../platform';
import { DirectoryField } from './DirectoryField';
import { InfoBox, SettingsGroup, buttonClass } from './SettingsParts';
import { TagField } from './TagField';
import type { PreferencesEditor } from './use-preferences-editor';
import { ignoreList } from './vault-config';

const DIRECTORIES = [
  ['tasksDir', 'tasksDir', 'tasksDirDescription'],
  ['areasDir', 'areasDir', 'areasDirDescription'],
  ['projectsDir', 'projectsDir', 'projectsDirDescription'],
] as const;

const devModeQuery = {
  queryKey: ['dev-mode'] as const,
  queryFn: () => commands.isDevMode(),
  staleTime: Infinity,
};

/** The three vault directories, the imports and the ignore patterns. */
export function VaultSection({ editor }: { editor: PreferencesEditor }) {
  const t = useText();
  const { preferences, saving, reinitialising } = editor;
  const devMode = useQuery(devModeQuery).data === true;
  const disabled = !preferences || saving || reinitialising;

  const withFields = (fields: Partial<AppPreferences>) =>
    preferences ? editor.saveVault({ ...preferences, ...fields }) : Promise.resolve(false);

  const readCliConfig = async () => {
    if (!preferences) return;
    const result = await commands.readCliConfig();
    if (result.status === 'error') {
      if (result.error.type === 'FileNotFound') {
        toast.info(t('preferences.vault.cliNotConfigured'));
      } else {
        const description = 'message' in result.error ? result.error.message : undefined;
        toast.error(t('toast.error.cliConfigRead'), description ? { description } : {});
      }
      return;
    }
    const cli = result.data;
    const saved = await withFields({
      tasksDir: cli.tasksDir ?? preferences.tasksDir,
      areasDir: cli.areasDir ?? preferences.areasDir,
      projectsDir: cli.projectsDir ?? preferences.projectsDir,
      ignore: cli.ignore ?? preferences.ignore,
    });
    if (saved) toast.success(t('toast.success.pathsImported'));
  };

  const chooseDummyVault = async () => {
    const paths = await commands.getDummyVaultPaths();
    const saved = await withFields({
      tasksDir: paths.tasksDir,
      areasDir: paths.areasDir,
      projectsDir: paths.projectsDir,
    });
    if (saved) toast.success(t('toast.success.dummyVaultSet'));
  };

  return (
    <div data-testid="preferences-vault">
      <InfoBox>{t('preferences.vault.info')}</InfoBox>
      <SettingsGroup title={t('preferences.vault.directories')}>
        {DIRECTORIES.map(([field, label, description]) => (
          <DirectoryField
            key={field}
            label={t(`preferences.vault.${label}`)}
            description={t(`preferences.vault.${description}`)}
            path={preferences?.[field] ?? null}
            onChange={(path) => void withFields({ [field]: path })}
            disabled={disabled}
            testId={`directory-${field}`}
          />
        ))}
      </SettingsGroup>
      <div className="mt-3 flex gap-2">
        <button
          type="button"
          data-testid="read-cli-config"
          disabled={disabled}
          onClick={() => void readCliConfig()}
          className={buttonClass}
        >
          {t('preferences.vault.readFromCli')}
        </button>
        {devMode && (
          <button
            type="button"
            data-testid="use-dummy-vault"
            disabled={disabled}
            onClick={() => void chooseDummyVault()}
            className={buttonClass}
          >
            {t('preferences.vault.useDummyVault')}
          </button>
        )}
      </div>
      <div className="mt-6">
        <div className="text-[13px] font-medium text-fg">
          {t('preferences.general.ignorePatterns')}
        </div>
        <p className="mt-0.5 mb-2 text-xs text-muted">
          {t('preferences.vault.ignorePatternsDescription')}
        </p>
        <TagField
          tags={preferences?.ignore ?? []}
          onChange={(tags) => void withFields({ ignore: ignoreList(tags) })}
          placeholder={t('preferences.vault.ignorePatternsPlaceholder')}
          label={t('preferences.general.ignorePatterns')}
          disabled={disabled}
        />
      </div>
    </div>
  );
}
