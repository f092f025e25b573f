import type { QueryClient } from '@tanstack/react-query';
import {
  createContainer as writeNewContainer,
  deleteContainer as writeDeletion,
  titleContainer,
  type ContainerType,
} from '../data/container-writes';
import { formatCommandError } from '../data/error-format';
import { queryKeys } from '../data/query-keys';
import type { Project, Task, VaultError } from '../platform';
import { refersTo } from '../rules/references';
import { useNavigationStore } from './navigation-store';
import { useTitleEditStore, type TitleEdit } from './title-edit-store';

export type { ContainerType };

/** An error text for the toast, or null when the write went through. */
export type ActionOutcome = string | null;

const outcome = (result: { status: 'ok' } | { status: 'error'; error: VaultError }) =>
  result.status === 'error' ? formatCommandError(result.error) : null;

const titleOf = (client: QueryClient, type: ContainerType, id: string) =>
  client
    .getQueryData<{ id: string; title: string }[]>(
      type === 'area' ? queryKeys.areas : queryKeys.projects,
    )
    ?.find((entity) => entity.id === id)?.title;

/**
 * Creates an area, or a project in the area with this title (none: without area), with an
 * empty title, opens its page and puts its title into edit mode.
 */
export async function createContainer(
  client: QueryClient,
  type: ContainerType,
  areaTitle: string | null = null,
): Promise<ActionOutcome> {
  const result = await writeNewContainer(client, type, areaTitle);
  if (result.status === 'error') return outcome(result);
  useNavigationStore.getState().navigate({ type, id: result.data });
  useTitleEditStore.getState().startTitleEdit({ type, id: result.data, isNew: true });
  return null;
}

/** Deletes an area or project file; what refers to it keeps its reference. */
export async function deleteContainer(
  client: QueryClient,
  type: ContainerType,
  id: string,
  permanent: boolean,
): Promise<ActionOutcome> {
  const navigation = useNavigationStore.getState();
  const result = await writeDeletion(client, type, id, titleOf(client, type, id), permanent);
  if (result.status === 'error') return outcome(result);
  if (navigation.selection.type === type && navigation.selection.id === id)
    useNavigationStore.getState().navigate({ type: 'nav', id: 'inbox' });
  return null;
}

/**
 * Ends a title edit. A new entity left without a title is abandoned (its file deleted); a new
 * entity gets its first title (its file then takes that title's name); an existing one is
 * renamed together with every reference to it.
 */
export async function commitTitle(
  client: QueryClient,
  edit: TitleEdit,
  text: string,
  currentTitle: string,
): Promise<ActionOutcome> {
  useTitleEditStore.getState().stopTitleEdit();
  const title = text.trim();
  if (title === '') return edit.isNew ? deleteContainer(client, edit.type, edit.id, true) : null;
  if (title === currentTitle) return null;
  return outcome(await titleContainer(client, edit.type, edit.id, title, currentTitle, edit.isNew));
}

/**
 * How many tasks and projects refer to the entity, by the views' reference rule: "Home" is not
 * named by "[[Homework]]".
 */
export function countReferences(
  type: ContainerType,
  title: string,
  tasks: readonly Task[],
  projects: readonly Project[],
): { tasks: number; projects: number } {
  const names = (reference: string | null) => title !== '' && refersTo(reference, title);
  if (type === 'project')
    return { tasks: tasks.filter((task) => names(task.project)).length, projects: 0 };
  return {
    tasks: tasks.filter((task) => names(task.area)).length,
    projects: projects.filter((project) => names(project.area)).length,
  };
}
