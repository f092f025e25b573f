import { useQuery } from '@tanstack/react-query';
import { ExternalLink, FolderCog } from 'lucide-react';
import { useText } from '../text/use-text';
import { toast } from 'sonner';
import { commands } from '../data/command-access';
import { appInfo, opener } from '../platform';
import { InfoBox, buttonClass } from './SettingsParts';

const WEBSITE = 'https://pellix.app';
const REPOSITORY = 'https://github.com/pellix/pellix-desktop';

const versionQuery = {
  queryKey: ['app-version'] as const,
  queryFn: () => appInfo.version(),
  staleTime: Infinity,
};

/** The version, the project's links and the settings directory. */
export function AdvancedSection() {
  const t = useText();
  const version = useQuery(versionQuery).data;
  const openSettingsDir = async () => {
    const result = await commands.openAppDataDir().catch(() => null);
    if (result?.status !== 'ok') toast.error(t('toast.error.generic'));
  };
  const link = (url: string) => () => void opener.openUrl(url).catch(() => undefined);
  return (
    <div data-testid="preferences-advanced">
      <InfoBox>{t('preferences.advanced.info')}</InfoBox>
      <h3 className="mt-6 text-[13px] font-semibold text-fg">{t('preferences.advanced.about')}</h3>
      <div className="mt-2 flex items-center gap-3 text-[13px]">
        <span className="text-muted">{t('preferences.advanced.version')}</span>
        <span data-testid="app-version" className="font-mono text-fg">
          {version ?? '...'}
        </span>
      </div>
      <div className="mt-3 flex gap-2">
        <button type="button" onClick={link(WEBSITE)} className={buttonClass}>
          <ExternalLink size={13} />
          {t('preferences.advanced.websiteAndDocs')}
        </button>
        <button type="button" onClick={link(REPOSITORY)} className={buttonClass}>
          <ExternalLink size={13} />
          {t('preferences.advanced.github')}
        </button>
      </div>
      <h3 className="mt-6 text-[13px] font-semibold text-fg">
        {t('preferences.advanced.settingsAndRecovery')}
      </h3>
      <div className="mt-2">
        <button
          type="button"
          data-testid="open-settings-dir"
          onClick={() => void openSettingsDir()}
          className={buttonClass}
        >
          <FolderCog size={13} />
          {t('preferences.advanced.openSettingsDir')}
        </button>
      </div>
    </div>
  );
}
