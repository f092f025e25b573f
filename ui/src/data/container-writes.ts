import type { QueryClient } from '@tanstack/react-query';
import type { VaultError } from '../platform';
import { commands } from './command-access';
import type { CommandResult } from './command-result';
import { announceEntityMoved } from './entity-moves';
import { queryKeys } from './query-keys';
import { createLabel, deleteLabel, renameLabel } from './step-labels';
import {
  chooseStep,
  forgetStep,
  noteCreationStep,
  sendWrite,
  takeCreationStep,
} from './write-steps';

/** The two entities that hold others: areas hold projects and tasks, projects hold tasks. */
export type ContainerType = 'area' | 'project';

type Answer<T> = Promise<CommandResult<T, VaultError>>;

/** Reads the three lists again: a rename or delete changes records of every kind. */
async function reloadLists(client: QueryClient): Promise<void> {
  await Promise.all(
    [queryKeys.tasks, queryKeys.projects, queryKeys.areas].map((queryKey) =>
      client.invalidateQueries({ queryKey, exact: true }),
    ),
  );
}

/**
 * Creates an area, or a project in the area with this title (none: without area), with an
 * empty title; its first title joins the creation's step. Answers the new id.
 */
export async function createContainer(
  client: QueryClient,
  type: ContainerType,
  areaTitle: string | null,
): Answer<string> {
  const step = chooseStep(undefined);
  const result = await sendWrite<{ id: string }, VaultError>(step, createLabel(''), (id) =>
    type === 'area'
      ? commands.createArea({ title: '' }, id)
      : commands.createProject({ title: '', areaId: areaTitle }, id),
  );
  if (result.status === 'error') return result;
  noteCreationStep(result.data.id, step.id);
  await reloadLists(client);
  return { status: 'ok', data: result.data.id };
}

/**
 * Deletes an area or project file; what refers to it keeps its reference. A new entity
 * abandoned before its first title goes under its creation's step, which then is no step.
 */
export async function deleteContainer(
  client: QueryClient,
  type: ContainerType,
  id: string,
  title: string | undefined,
  permanent: boolean,
): Answer<null> {
  const creation = takeCreationStep(id);
  const result = await sendWrite(chooseStep(creation), deleteLabel(title), (step) =>
    type === 'area'
      ? commands.deleteArea(id, permanent, step)
      : commands.deleteProject(id, permanent, step),
  );
  if (result.status === 'error') return result;
  if (creation) forgetStep(creation);
  await reloadLists(client);
  return result;
}

/**
 * Gives an entity a title: a new one its first (its file then takes that title's name, in
 * the creation's step); an existing one is renamed with every reference to it. Answers the
 * entity's id after the write.
 */
export async function titleContainer(
  client: QueryClient,
  type: ContainerType,
  id: string,
  title: string,
  oldTitle: string,
  isNew: boolean,
): Answer<string> {
  const step = chooseStep(isNew ? takeCreationStep(id) : undefined);
  let result: CommandResult<string, VaultError>;
  if (isNew) {
    const written = await sendWrite<{ id: string }, VaultError>(
      step,
      createLabel(title),
      (stepId) =>
        type === 'area'
          ? commands.updateArea({ id, title }, stepId)
          : commands.updateProject({ id, title }, stepId),
    );
    result = written.status === 'ok' ? { status: 'ok', data: written.data.id } : written;
  } else {
    const renamed = await sendWrite(step, renameLabel(oldTitle), (stepId) =>
      commands.renameEntity(type, id, title, stepId),
    );
    result = renamed.status === 'ok' ? { status: 'ok', data: renamed.data.entity.id } : renamed;
  }
  if (result.status === 'error') return result;
  announceEntityMoved(id, result.data);
  await reloadLists(client);
  return result;
}
