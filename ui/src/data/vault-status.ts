import { queryOptions } from '@tanstack/react-query';
import { coreCommands } from '../platform';

/** Whether the core has vault directories; outside the vault keys so that vault changes do not ask again. */
export const vaultConfiguredQuery = queryOptions({
  queryKey: ['vault-configured'] as const,
  queryFn: () => coreCommands.isVaultConfigured(),
  staleTime: Infinity,
});
