import { useQueryClient } from '@tanstack/react-query';
import { useEffect } from 'react';
import { listen } from '../platform';
import { handleVaultChanged } from './vault-changed';

/** While the main window runs, outside changes to the vault refresh the cache. */
export function useVaultChangedListener(): void {
  const client = useQueryClient();
  useEffect(() => listen('vault-changed', () => void handleVaultChanged(client)), [client]);
}
