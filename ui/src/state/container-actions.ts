import type { QueryClient } from '@tanstack/react-query';
import { commands } from '../data/command-access';
import { announceEntityMoved } from '../data/entity-moves';
import { formatCommandError } from '../data/error-format';
import { queryKeys } from '../data/query-keys';
import { markOwnWrite } from '../data/recent-write';
import type { Project, Task } from '../platform';
import { refersTo } from '../rules/references';
import { useNavigationStore } from './navigation-store';
import { useTitleEditStore, type TitleEdit } from './title-edit-store';

/** The two entities that hold others: areas hold projects and tasks, projects hold tasks. */
export type ContainerType = 'area' | 'project';

/** An error text for the toast, or null when the write went through. */
export type ActionOutcome = string | null;

/** Reads the three lists again: a rename or delete changes records of every kind. */
async function reloadLists(client: QueryClient): Promise<void> {
  markOwnWrite();
  await Promise.all(
    [queryKeys.tasks, queryKeys.projects, queryKeys.areas].map((queryKey) =>
      client.invalidateQueries({ queryKey, exact: true }),
    ),
  );
}

/**
 * Creates an area, or a project in the area with this title (none: without area), with an
 * empty title, opens its page and puts its title into edit mode.
 */
export async function createContainer(
  client: QueryClient,
  type: ContainerType,
  areaTitle: string | null = null,
): Promise<ActionOutcome> {
  markOwnWrite();
  const result =
    type === 'area'
      ? await commands.createArea({ title: '' })
      : await commands.createProject({ title: '', areaId: areaTitle });
  if (result.status === 'error') return formatCommandError(result.error);
  await reloadLists(client);
  useNavigationStore.getState().navigate({ type, id: result.data.id });
  useTitleEditStore.getState().startTitleEdit({ type, id: result.data.id, isNew: true });
  return null;
}

/** Deletes an area or project file; what refers to it keeps its reference. */
export async function deleteContainer(
  client: QueryClient,
  type: ContainerType,
  id: string,
  permanent: boolean,
): Promise<ActionOutcome> {
  markOwnWrite();
  const result =
    type === 'area'
      ? await commands.deleteArea(id, permanent)
      : await commands.deleteProject(id, permanent);
  if (result.status === 'error') return formatCommandError(result.error);
  const navigation = useNavigationStore.getState();
  if (navigation.selection.type === type && navigation.selection.id === id)
    navigation.navigate({ type: 'nav', id: 'inbox' });
  await reloadLists(client);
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
  markOwnWrite();
  let newId: string;
  if (edit.isNew) {
    const result =
      edit.type === 'area'
        ? await commands.updateArea({ id: edit.id, title })
        : await commands.updateProject({ id: edit.id, title });
    if (result.status === 'error') return formatCommandError(result.error);
    newId = result.data.id;
  } else {
    const result = await commands.renameEntity(edit.type, edit.id, title);
    if (result.status === 'error') return formatCommandError(result.error);
    newId = result.data.entity.id;
  }
  announceEntityMoved(edit.id, newId);
  await reloadLists(client);
  return null;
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
