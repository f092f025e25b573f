import type { QueryClient } from '@tanstack/react-query';
import { formatCommandError } from '../data/error-format';
import { queryKeys } from '../data/query-keys';
import { createTaskWithBody } from '../data/task-actions';
import type { Area, Project, Task } from '../platform';
import type { DeepLinkCommand, LinkView, NewTaskLinkOptions } from '../rules/deep-link';
import { taskHome } from '../rules/task-home';
import { openTask } from './actions';
import { useNavigationStore } from './navigation-store';
import { exhaustive, type Selection } from './selection';

/** How a link ended; `reason` says why one failed, for the log. */
export type DeepLinkOutcome = { ok: true } | { ok: false; reason: string };

const failed = (reason: string): DeepLinkOutcome => ({ ok: false, reason });

function cached<T>(client: QueryClient, key: readonly unknown[]): T[] {
  return client.getQueryData<T[]>(key) ?? [];
}

const sameTitle = (title: string, name: string) => title.toLowerCase() === name.toLowerCase();

function viewSelection(view: LinkView): Selection {
  return view === 'no-area' ? { type: 'no-area' } : { type: 'nav', id: view };
}

function openPath(client: QueryClient, path: string): DeepLinkOutcome {
  const projects = cached<Project>(client, queryKeys.projects);
  const areas = cached<Area>(client, queryKeys.areas);
  const task = cached<Task>(client, queryKeys.tasks).find((t) => t.path === path);
  const navigate = useNavigationStore.getState().navigate;
  if (task) {
    navigate(taskHome(task, projects, areas));
    openTask(task.id);
    return { ok: true };
  }
  const project = projects.find((p) => p.path === path);
  if (project) {
    navigate({ type: 'project', id: project.id });
    return { ok: true };
  }
  const area = areas.find((a) => a.path === path);
  if (area) {
    navigate({ type: 'area', id: area.id });
    return { ok: true };
  }
  return failed(`nothing in the vault has the path ${path}`);
}

async function createFromLink(
  client: QueryClient,
  options: NewTaskLinkOptions,
): Promise<DeepLinkOutcome> {
  const project = options.project
    ? cached<Project>(client, queryKeys.projects).find((p) => sameTitle(p.title, options.project!))
    : undefined;
  const area = options.area
    ? cached<Area>(client, queryKeys.areas).find((a) => sameTitle(a.title, options.area!))
    : undefined;
  const status = options.status ?? 'inbox';

  const created = await createTaskWithBody(
    client,
    {
      title: options.title ?? 'New Task',
      status,
      projectId: project?.title ?? null,
      areaId: area?.title ?? null,
      scheduled: options.scheduled ?? null,
      due: options.due ?? null,
      deferUntil: options.deferUntil ?? null,
    },
    options.body,
  );
  if (created.status === 'error') return failed(formatCommandError(created.error));
  const task = created.data;

  const navigate = useNavigationStore.getState().navigate;
  if (status === 'inbox') navigate({ type: 'nav', id: 'inbox' });
  else if (project) navigate({ type: 'project', id: project.id });
  else if (area) navigate({ type: 'area', id: area.id });
  else navigate({ type: 'no-area' });
  openTask(task.id, 'title');
  return { ok: true };
}

/** Carries out one parsed link against the cached lists. A failure leaves the window as it is. */
export async function runDeepLink(
  client: QueryClient,
  command: DeepLinkCommand,
): Promise<DeepLinkOutcome> {
  try {
    switch (command.kind) {
      case 'open-path':
        return openPath(client, command.path);
      case 'open-view':
        useNavigationStore.getState().navigate(viewSelection(command.view));
        return { ok: true };
      case 'new':
        return await createFromLink(client, command.options);
      case 'invalid':
        return failed(`invalid link: ${command.reason}`);
      default:
        return exhaustive(command);
    }
  } catch (error) {
    return failed(error instanceof Error ? error.message : String(error));
  }
}
