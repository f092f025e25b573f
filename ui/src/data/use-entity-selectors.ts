import { useMemo } from 'react';
import { createEntitySelectors, type EntitySelectors } from './selectors';
import { useVaultData } from './use-vault-data';

/** Selectors recomputed only when one of the lists changes. */
export function useEntitySelectors(): EntitySelectors {
  const { tasks, projects, areas } = useVaultData();
  return useMemo(() => createEntitySelectors(tasks, projects, areas), [tasks, projects, areas]);
}
