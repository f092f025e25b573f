import type { MutationOptions, QueryClient } from '@tanstack/react-query';
import type { Project, ProjectUpdate } from '../platform';
import { commands } from './command-access';
import {
  applyUpdate,
  optimisticUpdateMutation,
  type OptimisticSnapshot,
  type UpdateFields,
} from './optimistic-update';
import { projectKeys } from './query-keys';
import { updateLabel } from './step-labels';

const PROJECT_FIELDS: UpdateFields<Project> = {
  asGiven: ['title', 'status', 'body'],
  clearable: ['area', 'description', 'startDate', 'endDate'],
};

export function applyProjectUpdate(project: Project, update: ProjectUpdate): Project {
  return applyUpdate(project, update, PROJECT_FIELDS);
}

/** As the task update: at once in the cache, rolled back when the core refuses. */
export function projectUpdateMutation(
  client: QueryClient,
): MutationOptions<Project, Error, ProjectUpdate, OptimisticSnapshot<Project>> {
  return optimisticUpdateMutation(client, {
    keys: projectKeys,
    fields: PROJECT_FIELDS,
    send: commands.updateProject,
    operation: 'Updating project',
    label: (project, update) => updateLabel(project?.title, update),
  });
}
