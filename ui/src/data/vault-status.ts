import { queryOptions } from '@tanstack/react-query';
import { coreCommands } from '../platform';
import { commands } from './command-access';

/** Whether the core has vault directories; outside the vault keys so that vault changes do not ask again. */
export const vaultConfiguredQuery = queryOptions({
  queryKey: ['vault-configured'] as const,
  queryFn: () => coreCommands.isVaultConfigured(),
  staleTime: Infinity,
});

/** What loading the stored directories again gave: the vault, a missing folder, or neither. */
export type StoredVaultCheck =
  { status: 'loaded' } | { status: 'missing'; path: string } | { status: 'failed' };

/**
 * Loads the vault from the stored directories, which the core refused at start. When one
 * of them is still missing the core names it; when they are back the vault loads now.
 */
export function storedVaultQuery(
  tasksDir: string,
  projectsDir: string,
  areasDir: string,
  ignore: string[] | null,
) {
  return queryOptions({
    queryKey: ['stored-vault-check', tasksDir, projectsDir, areasDir] as const,
    queryFn: async (): Promise<StoredVaultCheck> => {
      const result = await commands.initVault(tasksDir, projectsDir, areasDir, ignore);
      if (result.status === 'ok') return { status: 'loaded' };
      const error = result.error;
      return error.type === 'notConfigured' && error.path
        ? { status: 'missing', path: error.path }
        : { status: 'failed' };
    },
    staleTime: 0,
    gcTime: 0,
    retry: false,
  });
}
