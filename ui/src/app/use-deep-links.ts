import { useQuery, useQueryClient, type QueryClient } from '@tanstack/react-query';
import { useEffect } from 'react';
import { areasQuery, projectsQuery, tasksQuery } from '../data/vault-queries';
import { currentWindow, deepLink, listen, shellLog } from '../platform';
import { parseDeepLink } from '../rules/deep-link';
import { runDeepLink } from '../state/deep-link-actions';
import { DeepLinkInbox } from './deep-link-inbox';

const log = (level: 'info' | 'warn', message: string) =>
  shellLog.log(level, message).catch(() => undefined);

async function bringToFront(): Promise<void> {
  try {
    await currentWindow.unminimize();
    await currentWindow.setFocus();
  } catch (error) {
    void log('warn', `Could not bring the main window to the front: ${String(error)}`);
  }
}

async function carryOut(client: QueryClient, link: string): Promise<void> {
  const outcome = await runDeepLink(client, parseDeepLink(link));
  if (outcome.ok) {
    void log('info', `Deep link carried out: ${link}`);
    await bringToFront();
  } else {
    void log('warn', `Deep link failed: ${link}: ${outcome.reason}`);
  }
}

// One inbox for the page's life: links must survive remounts of the screens.
let inbox: DeepLinkInbox | null = null;

function startReception(client: QueryClient): DeepLinkInbox {
  if (inbox) return inbox;
  const created = new DeepLinkInbox((link) => carryOut(client, link));
  inbox = created;
  listen('deep-link://new-url', (links) => {
    if (Array.isArray(links)) created.push(links.filter((l) => typeof l === 'string'));
  });
  void (async () => {
    // The start-up link comes first; links from later launches follow once the shell
    // knows the page listens.
    try {
      created.push((await deepLink.getCurrent()) ?? []);
    } catch (error) {
      void log('warn', `Could not read the start-up link: ${String(error)}`);
    }
    await deepLink.listening().catch(() => undefined);
  })();
  return created;
}

/** Receives `pellix://` links and carries them out once the vault's lists are loaded. */
export function useDeepLinks(vaultConfigured: boolean): void {
  const client = useQueryClient();
  const enabled = vaultConfigured;
  const tasks = useQuery({ ...tasksQuery, enabled });
  const projects = useQuery({ ...projectsQuery, enabled });
  const areas = useQuery({ ...areasQuery, enabled });
  const loaded = tasks.isSuccess && projects.isSuccess && areas.isSuccess;

  useEffect(() => {
    startReception(client).setReady(loaded);
  }, [client, loaded]);
}
