import { useQueryClient } from '@tanstack/react-query';
import { useCallback } from 'react';
import type { Area, Project } from '../platform';
import { queryKeys } from '../data/query-keys';
import { useNavigationStore, type KnownEntities } from './navigation-store';

/** The areas and projects the cache holds now, for skipping vanished history entries. */
export function knownEntities(areas: Area[] = [], projects: Project[] = []): KnownEntities {
  return {
    areaIds: new Set(areas.map((area) => area.id)),
    projectIds: new Set(projects.map((project) => project.id)),
  };
}

export function useNavigationActions() {
  const client = useQueryClient();
  const known = useCallback(
    () =>
      knownEntities(
        client.getQueryData<Area[]>(queryKeys.areas),
        client.getQueryData<Project[]>(queryKeys.projects),
      ),
    [client],
  );
  const goBack = useCallback(() => useNavigationStore.getState().goBack(known()), [known]);
  const goForward = useCallback(() => useNavigationStore.getState().goForward(known()), [known]);
  return { goBack, goForward };
}
