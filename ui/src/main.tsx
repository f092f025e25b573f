import { QueryClientProvider } from '@tanstack/react-query';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { MainApp } from './app/MainApp';
import { createQueryClient } from './data/query-client';
import { preferencesQuery } from './data/preferences';
import { areasQuery, projectsQuery, tasksQuery } from './data/vault-queries';
import { vaultConfiguredQuery } from './data/vault-status';
import { useNavigationStore } from './state/navigation-store';
import { cleanUpOldRecoveryFiles } from './state/recovery-cleanup';
import { scheduleUpdateCheckAtStart } from './state/updates';
import { os } from './platform';
import { initialiseLanguage } from './text/language';
import { applyStoredTheme } from './text/theme';
import './styles/app.css';
import './text/i18n';

async function start(): Promise<void> {
  // Paint in the last chosen theme at once; the provider takes over when it mounts.
  applyStoredTheme();
  // Development only: `?demo` serves sample data without the Qt shell.
  const demo = new URLSearchParams(location.search).get('demo');
  if (import.meta.env.DEV && demo !== null) {
    const { installDemoBridge, demoSelection } = await import('./platform/demo-bridge');
    installDemoBridge(demo);
    const selection = demoSelection(demo);
    if (selection) useNavigationStore.getState().navigate(selection);
  }
  const client = createQueryClient();
  void cleanUpOldRecoveryFiles();
  const configured = client.fetchQuery(vaultConfiguredQuery).catch(() => false);
  const preferences = await client.fetchQuery(preferencesQuery).catch(() => null);
  await initialiseLanguage(preferences?.language ?? null, () => os.locale());
  // The lists are what the first view waits for: the core reads them while the frame mounts.
  // Asked for only now, so that the language and preferences are not queued behind them.
  if (await configured) {
    void client.prefetchQuery(tasksQuery);
    void client.prefetchQuery(projectsQuery);
    void client.prefetchQuery(areasQuery);
  }
  createRoot(document.getElementById('root')!).render(
    <StrictMode>
      <QueryClientProvider client={client}>
        <MainApp />
      </QueryClientProvider>
    </StrictMode>,
  );
  scheduleUpdateCheckAtStart();
}

void start();
