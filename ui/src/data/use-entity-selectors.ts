import { useMemo } from 'react';
import type { Area, Project, Task } from '../platform';
import { createEntitySelectors, type EntitySelectors } from './selectors';
import { useVaultData } from './use-vault-data';

// Every component of the window reads the same lists, so they share one set of selectors
// (and so one build of each index) per version of the lists.
let shared: {
  tasks: Task[];
  projects: Project[];
  areas: Area[];
  selectors: EntitySelectors;
} | null = null;

function selectorsFor(tasks: Task[], projects: Project[], areas: Area[]): EntitySelectors {
  if (shared?.tasks !== tasks || shared.projects !== projects || shared.areas !== areas) {
    shared = { tasks, projects, areas, selectors: createEntitySelectors(tasks, projects, areas) };
  }
  return shared.selectors;
}

/** Selectors recomputed only when one of the lists changes. */
export function useEntitySelectors(): EntitySelectors {
  const { tasks, projects, areas } = useVaultData();
  return useMemo(() => selectorsFor(tasks, projects, areas), [tasks, projects, areas]);
}
