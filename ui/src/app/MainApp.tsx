import { useQuery } from '@tanstack/react-query';
import { Tooltip } from 'radix-ui';
import { Toaster } from 'sonner';
import { useTranslation } from 'react-i18next';
import { preferencesQuery } from '../data/preferences';
import { TOAST_OPTIONS } from '../data/toasts';
import { useVaultChangedListener } from '../data/use-vault-changed';
import { vaultConfiguredQuery } from '../data/vault-status';
import { AppFrame } from '../frame/AppFrame';
import { FirstRunScreen } from '../frame/FirstRunScreen';
import { Overlays } from '../frame/Overlays';
import { usePreferencesShortcut } from '../frame/use-preferences-shortcut';
import { ThemeProvider } from '../text/ThemeProvider';
import { useTheme } from '../text/theme-context';
import { TaskDetailPanel } from '../views/task-detail/TaskDetailPanel';
import { CrashBoundary } from './CrashBoundary';
import { useDeepLinks } from './use-deep-links';
import { useViewBody } from './use-view-body';

function Screens() {
  const { t } = useTranslation();
  const configured = useQuery(vaultConfiguredQuery);
  useVaultChangedListener();
  usePreferencesShortcut();
  useDeepLinks(configured.data === true);
  const body = useViewBody();
  if (configured.isPending) {
    return (
      <div className="flex h-full items-center justify-center text-faint">{t('view.loading')}</div>
    );
  }
  return configured.data === false ? (
    <FirstRunScreen />
  ) : (
    <AppFrame body={body} detail={<TaskDetailPanel />} />
  );
}

function ThemedToaster() {
  const { theme } = useTheme();
  return <Toaster {...TOAST_OPTIONS} theme={theme} closeButton />;
}

/** The main window's page. */
export function MainApp() {
  const preferences = useQuery(preferencesQuery);
  return (
    <CrashBoundary>
      <ThemeProvider preferencesTheme={preferences.data?.theme}>
        <Tooltip.Provider delayDuration={500} skipDelayDuration={200}>
          <Screens />
          <Overlays />
        </Tooltip.Provider>
        <ThemedToaster />
      </ThemeProvider>
    </CrashBoundary>
  );
}
