import type { QueryClient } from '@tanstack/react-query';
import { toast } from 'sonner';
import { deleteTask, duplicateTask, scheduleTaskToday } from '../data/task-actions';
import { queryKeys } from '../data/query-keys';
import { opener, type AppPreferences, type Area, type Project, type Task } from '../platform';
import { closeDeletedTask, focusField, focusTaskRow, openTask } from '../state/actions';
import { historyBusy, redoStep, redoWords, undoStep, undoWords } from '../state/undo-actions';
import { useConfirmStore } from '../state/confirm-store';
import { createContainer, deleteContainer } from '../state/container-actions';
import { useNavigationStore } from '../state/navigation-store';
import { useTaskDetailStore } from '../state/task-detail-store';
import { useTitleEditStore } from '../state/title-edit-store';
import { useUiStore } from '../state/ui-store';
import { knownEntities } from '../state/use-navigation-actions';
import type { CommandContext, ContextMenuTarget, ToastType } from './types';

// The entity of the native context menu being shown; one menu at a time.
let contextMenuTarget: ContextMenuTarget | null = null;

function showToast(message: string, type: ToastType = 'info'): void {
  if (type === 'info') toast(message);
  else toast[type](message);
}

/** The one context the main window's commands act through, reading the stores and cache live. */
export function createCommandContext(client: QueryClient): CommandContext {
  const areas = () => client.getQueryData<Area[]>(queryKeys.areas) ?? [];
  const projects = () => client.getQueryData<Project[]>(queryKeys.projects) ?? [];
  const tasks = () => client.getQueryData<Task[]>(queryKeys.tasks) ?? [];
  const preferences = () => client.getQueryData<AppPreferences>(queryKeys.preferences);
  const navigation = () => useNavigationStore.getState();
  const known = () => knownEntities(areas(), projects());
  return {
    openPreferences: () => useUiStore.getState().setPreferencesOpen(true),
    isObsidianEnabled: () => preferences()?.showObsidianFeatures === true,
    showToast,
    navigateToView: (id) => navigation().navigate({ type: 'nav', id }),
    navigateToArea: (id) => navigation().navigate({ type: 'area', id }),
    navigateToProject: (id) => navigation().navigate({ type: 'project', id }),
    navigateToNoArea: () => navigation().navigate({ type: 'no-area' }),
    goBack: () => navigation().goBack(known()),
    goForward: () => navigation().goForward(known()),
    canGoBack: () => navigation().canGoBack(),
    canGoForward: () => navigation().canGoForward(),
    getAreas: areas,
    getProjects: projects,
    getTasks: tasks,
    getShownContainer: () => {
      const selection = navigation().selection;
      if (selection.type === 'area') {
        const entity = areas().find((area) => area.id === selection.id);
        return entity ? { type: 'area', entity } : null;
      }
      if (selection.type === 'project') {
        const entity = projects().find((project) => project.id === selection.id);
        return entity ? { type: 'project', entity } : null;
      }
      return null;
    },
    createContainer: (type, areaTitle) => createContainer(client, type, areaTitle),
    editContainerTitle: ({ type, entity }) => {
      navigation().navigate({ type, id: entity.id });
      useTitleEditStore.getState().startTitleEdit({ type, id: entity.id, isNew: false });
    },
    deleteContainer: ({ type, entity }) => deleteContainer(client, type, entity.id, false),
    confirm: (question) => useConfirmStore.getState().ask(question),
    collapseAllAreas: () =>
      useUiStore.getState().collapseAllAreas(
        areas()
          .filter((a) => a.status !== 'archived')
          .map((a) => a.id),
      ),
    expandAllAreas: () => useUiStore.getState().expandAllAreas(),
    openExternalUrl: (url) => opener.openUrl(url),
    get selectedTaskId() {
      return useTaskDetailStore.getState().openTaskId;
    },
    getSelectedTask: () => {
      const id = useTaskDetailStore.getState().openTaskId;
      return id === null ? null : (tasks().find((task) => task.id === id) ?? null);
    },
    openTask: (id) => openTask(id),
    focusField: (field) => focusField(field),
    focusTaskRow: (id) => focusTaskRow(id),
    scheduleTaskToday: (task, step) => scheduleTaskToday(client, task, step),
    duplicateTask: (task, step) => duplicateTask(client, task, step),
    deleteTask: async (task, permanent, step) => {
      const result = await deleteTask(client, task, permanent, step);
      if (result.status === 'ok') closeDeletedTask(task.id);
      return result;
    },
    undo: async () => void (await undoStep(client)),
    redo: async () => void (await redoStep(client)),
    undoLabel: () => undoWords(),
    redoLabel: () => redoWords(),
    historyBusy: () => historyBusy(),
    isPermanentDeleteEnabled: () => preferences()?.permanentDeleteTasks === true,
    getContextMenuTarget: () => contextMenuTarget,
    setContextMenuTarget: (target) => {
      contextMenuTarget = target;
    },
  };
}
