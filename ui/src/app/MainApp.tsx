import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useEffect } from 'react';
import { Tooltip } from 'radix-ui';
import { Toaster } from 'sonner';
import { useText } from '../text/use-text';
import { CommandContextReact, useMainWindowCommands } from '../commands/use-commands';
import { preferencesQuery } from '../data/preferences';
import { TOAST_OPTIONS } from '../data/toasts';
import { useTruncationTitles } from '../components/truncation-titles';
import { useTaskCreatedListener } from '../data/use-task-created';
import { useReminders } from '../data/use-reminders';
import { useVaultChangedListener } from '../data/use-vault-changed';
import { vaultConfiguredQuery } from '../data/vault-status';
import { AppFrame } from '../frame/AppFrame';
import { CommandPalette } from '../frame/CommandPalette';
import { ConfirmDialog } from '../frame/ConfirmDialog';
import { FirstRunScreen } from '../frame/FirstRunScreen';
import { Overlays } from '../frame/Overlays';
import { QuickSearch } from '../frame/QuickSearch';
import { PreferencesDialog } from '../settings/PreferencesDialog';
import { followEntityMoves } from '../state/follow-entity-moves';
import { installHistory } from '../state/undo-actions';
import { ThemeProvider } from '../text/ThemeProvider';
import { useTheme } from '../text/theme-context';
import { TaskDetailPanel } from '../views/task-detail/TaskDetailPanel';
import { CrashBoundary } from './CrashBoundary';
import { useDeepLinks } from './use-deep-links';
import { useViewBody } from './use-view-body';

function Screens() {
  const t = useText();
  const configured = useQuery(vaultConfiguredQuery);
  useVaultChangedListener();
  useTaskCreatedListener();
  useReminders();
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
  const commandContext = useMainWindowCommands();
  const client = useQueryClient();
  useTruncationTitles();
  useEffect(followEntityMoves, []);
  useEffect(() => installHistory(client), [client]);
  return (
    <CrashBoundary>
      <ThemeProvider preferencesTheme={preferences.data?.theme}>
        <CommandContextReact.Provider value={commandContext}>
          <Tooltip.Provider delayDuration={500} skipDelayDuration={200}>
            <Screens />
            <Overlays />
            <PreferencesDialog />
            <CommandPalette />
            <QuickSearch />
            <ConfirmDialog />
          </Tooltip.Provider>
        </CommandContextReact.Provider>
        <ThemedToaster />
      </ThemeProvider>
    </CrashBoundary>
  );
}
