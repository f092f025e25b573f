import type { QueryClient } from '@tanstack/react-query';
import { commands } from './command-access';
import { formatCommandError } from './error-format';
import { failOperation } from './toasts';
import { forgetSyncedRevision } from './vault-revision';

export interface VaultDirectories {
  tasksDir: string;
  projectsDir: string;
  areasDir: string;
  ignore: string[] | null;
}

/**
 * Empties the cache and points the core at new directories (the view state is reset
 * first by `reinitialiseVault` in state/). Lists on screen are fetched only after
 * `init_vault` has answered: the core runs commands in arrival order, so a fetch sent
 * earlier would read the old vault.
 */
export async function reloadVault(
  client: QueryClient,
  directories: VaultDirectories,
): Promise<void> {
  await clearCache(client);
  try {
    const result = await commands.initVault(
      directories.tasksDir,
      directories.projectsDir,
      directories.areasDir,
      directories.ignore,
    );
    if (result.status === 'error') {
      throw failOperation('Reinitializing vault', formatCommandError(result.error));
    }
  } finally {
    await client.refetchQueries({ type: 'active' });
  }
}

/** Empties the cache, preferences included; observed entries stay attached but hold no data. */
async function clearCache(client: QueryClient): Promise<void> {
  await client.cancelQueries();
  forgetSyncedRevision(client);
  client.removeQueries({ type: 'inactive' });
  for (const query of client.getQueryCache().findAll({ type: 'active' })) query.reset();
}
