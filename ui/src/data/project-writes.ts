import type { MutationOptions, QueryClient } from '@tanstack/react-query';
import type { Project, ProjectUpdate } from '../platform';
import { updateProjectInCache } from './cache-operations';
import { commands } from './command-access';
import { formatCommandError } from './error-format';
import { queryKeys } from './query-keys';
import { markOwnWrite } from './recent-write';
import { failOperation } from './toasts';

const clearable = (value: string) => (value === '' ? null : value);

export function applyProjectUpdate(project: Project, update: ProjectUpdate): Project {
  const next = { ...project };
  if (update.title != null) next.title = update.title;
  if (update.status != null) next.status = update.status;
  if (update.body != null) next.body = update.body;
  if (update.area != null) next.area = clearable(update.area);
  if (update.description != null) next.description = clearable(update.description);
  if (update.startDate != null) next.startDate = clearable(update.startDate);
  if (update.endDate != null) next.endDate = clearable(update.endDate);
  return next;
}

interface ProjectSnapshot {
  list: Project[] | undefined;
  single: Project | undefined;
}

/** As the task update: at once in the cache, rolled back when the core refuses. */
export function projectUpdateMutation(
  client: QueryClient,
): MutationOptions<Project, Error, ProjectUpdate, ProjectSnapshot> {
  return {
    onMutate: async (update) => {
      markOwnWrite();
      await Promise.all([
        client.cancelQueries({ queryKey: queryKeys.projects, exact: true }),
        client.cancelQueries({ queryKey: queryKeys.project(update.id), exact: true }),
      ]);
      const snapshot: ProjectSnapshot = {
        list: client.getQueryData<Project[]>(queryKeys.projects),
        single: client.getQueryData<Project>(queryKeys.project(update.id)),
      };
      if (snapshot.single) {
        updateProjectInCache(client, update.id, applyProjectUpdate(snapshot.single, update));
      }
      return snapshot;
    },
    mutationFn: async (update) => {
      markOwnWrite();
      const result = await commands.updateProject(update);
      if (result.status === 'error') {
        throw failOperation('Updating project', formatCommandError(result.error));
      }
      return result.data;
    },
    onSuccess: (project) => {
      markOwnWrite();
      updateProjectInCache(client, project.id, project);
    },
    onError: (_error, update, snapshot) => {
      if (snapshot?.list !== undefined) client.setQueryData(queryKeys.projects, snapshot.list);
      if (snapshot?.single !== undefined) {
        client.setQueryData(queryKeys.project(update.id), snapshot.single);
      }
    },
  };
}
