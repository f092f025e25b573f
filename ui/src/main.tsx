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

/** How long the first render waits for the lists at most. */
const LISTS_WAIT_MS = 250;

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
  // The lists are what the first view waits for. They are asked for as soon as the vault is
  // known to be set up, beside the preferences, and the frame renders once they are in: a
  // frame rendered first holds the page's only thread for a tenth of a second while the
  // list's answer waits behind it, and then renders its rows a second time.
  const lists = client
    .fetchQuery(vaultConfiguredQuery)
    .catch(() => false)
    .then((configured) =>
      configured
        ? Promise.all([
            client.prefetchQuery(tasksQuery),
            client.prefetchQuery(projectsQuery),
            client.prefetchQuery(areasQuery),
          ])
        : undefined,
    );
  const preferences = await client.fetchQuery(preferencesQuery).catch(() => null);
  await initialiseLanguage(preferences?.language ?? null, () => os.locale());
  // A vault that takes long to read (a slow disk, a network share) does not keep the window
  // blank: the frame then renders without the lists, and shows them loading.
  await Promise.race([lists, new Promise((resolve) => setTimeout(resolve, LISTS_WAIT_MS))]);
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
