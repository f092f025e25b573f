import type { QueryClient } from '@tanstack/react-query';
import { logger } from '../system/logger';
import { commands } from './command-access';
import { queryKeys } from './query-keys';
import { isJustAfterOwnWrite } from './recent-write';

const isSingleTask = (query: { queryKey: readonly unknown[] }) => query.queryKey.length === 3;

/**
 * Reaction to `vault-changed`. Just after the UI's own write the event is that write's
 * echo: the cache already shows it, so the core only rescans. Otherwise another program
 * changed the files: rescan, then refetch every observed list.
 */
export async function handleVaultChanged(client: QueryClient): Promise<void> {
  const ownEcho = isJustAfterOwnWrite();
  try {
    const result = await commands.refreshVault();
    if (ownEcho) {
      if (result.status === 'error') logger.warn('Vault rescan failed', result.error);
      // Another program may have written in the same moment: the task open in the detail
      // panel is read again (one record), so its editor can tell that write from its own.
      else await client.invalidateQueries({ queryKey: queryKeys.tasks, predicate: isSingleTask });
      return;
    }
    if (result.status === 'error') return;
    await client.invalidateQueries({ queryKey: queryKeys.vault });
  } catch (error) {
    logger.error('Vault rescan could not be sent', error);
  }
}
