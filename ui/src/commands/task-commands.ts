import { commands } from '../data/command-access';
import { markOwnWrite } from '../data/recent-write';
import { clipboard } from '../platform';
import { unwrapReference } from '../rules/references';
import type { FocusField } from '../state/task-detail-store';
import { todayDateString } from '../text/dates';
import { translate } from '../text/i18n';
import { DEFER_DATE_SHORTCUT } from './shortcuts';
import { requireTarget, targetTask, taskTest } from './targets';
import type { Command, CommandContext, Shortcut } from './types';

const TASK_SURFACES = { appMenu: 'Edit', contextMenu: ['task'] } as const;

const taskCommand = (
  id: string,
  key: string,
  shortcut: Shortcut | null,
  keywords: string[],
  execute: (context: CommandContext) => unknown,
): Command => ({
  id,
  labelKey: `commands.${key}.label`,
  descriptionKey: `commands.${key}.description`,
  group: 'tasks',
  ...(shortcut ? { shortcut } : {}),
  keywords,
  surfaces: { appMenu: TASK_SURFACES.appMenu, contextMenu: [...TASK_SURFACES.contextMenu] },
  isAvailable: taskTest,
  execute,
});

/** The text a project or area reference links to, or null when there is none. */
export function linkTarget(reference: string | null): string | null {
  return reference === null ? null : unwrapReference(reference);
}

const focus = (field: FocusField) => (context: CommandContext) => {
  const task = requireTarget(targetTask(context));
  // A context menu may be for a task other than the open one: open it first.
  if (context.selectedTaskId !== task.id) context.openTask(task.id);
  context.focusField(field);
};

async function setScheduledToday(context: CommandContext): Promise<void> {
  const task = requireTarget(targetTask(context));
  markOwnWrite();
  const result = await commands.updateTask({
    id: task.id,
    title: null,
    status: null,
    project: null,
    area: null,
    scheduled: todayDateString(),
    due: null,
    deferUntil: null,
    body: null,
  });
  markOwnWrite();
  if (result.status === 'error') {
    context.showToast(translate('commands.setScheduledToday.error'), 'error');
    return;
  }
  context.updateTaskInCache(result.data);
  context.showToast(translate('commands.setScheduledToday.success'), 'success');
}

async function copyTaskTitle(context: CommandContext): Promise<void> {
  const task = requireTarget(targetTask(context));
  try {
    await clipboard.writeText(task.title);
    context.showToast(translate('commands.copyTaskTitle.success'), 'success');
  } catch {
    context.showToast(translate('commands.copyTaskTitle.error'), 'error');
  }
}

async function duplicateTask(context: CommandContext): Promise<void> {
  const task = requireTarget(targetTask(context));
  markOwnWrite();
  // The copy keeps the title, status, links and dates; its body starts empty.
  const result = await commands.createTask({
    title: task.title,
    status: task.status,
    projectId: linkTarget(task.project),
    areaId: linkTarget(task.area),
    scheduled: task.scheduled,
    due: task.due,
    deferUntil: task.deferUntil,
  });
  markOwnWrite();
  if (result.status === 'error') {
    context.showToast(translate('commands.duplicateTask.error'), 'error');
    return;
  }
  context.addTaskToCache(result.data);
  context.openTask(result.data.id);
  context.showToast(translate('commands.duplicateTask.success'), 'success');
}

async function deleteTask(context: CommandContext): Promise<void> {
  const task = requireTarget(targetTask(context));
  markOwnWrite();
  // Without the permanent preference the core moves the file to the system trash.
  const result = await commands.deleteTask(task.id, context.isPermanentDeleteEnabled());
  markOwnWrite();
  if (result.status === 'error') {
    context.showToast(translate('commands.deleteTask.error'), 'error');
    return;
  }
  context.deleteTaskFromCache(task.id);
  context.showToast(translate('commands.deleteTask.success'), 'success');
}

/** Commands on one task: the context menu's task, else the open one. */
export const taskCommands: Command[] = [
  taskCommand(
    'set-scheduled-today',
    'setScheduledToday',
    'CmdOrCtrl+T',
    ['schedule', 'today', 'date', 'when'],
    setScheduledToday,
  ),
  taskCommand(
    'edit-scheduled-date',
    'editScheduledDate',
    'CmdOrCtrl+D',
    ['schedule', 'date', 'when', 'edit'],
    focus('scheduled'),
  ),
  taskCommand(
    'edit-due-date',
    'editDueDate',
    'Shift+CmdOrCtrl+D',
    ['due', 'deadline', 'date', 'edit'],
    focus('due'),
  ),
  taskCommand(
    'edit-defer-date',
    'editDeferDate',
    DEFER_DATE_SHORTCUT,
    ['defer', 'delay', 'snooze', 'date', 'edit'],
    focus('defer'),
  ),
  taskCommand(
    'edit-status',
    'editStatus',
    'CmdOrCtrl+S',
    ['status', 'state', 'edit'],
    focus('status'),
  ),
  taskCommand(
    'copy-task-title',
    'copyTaskTitle',
    'CmdOrCtrl+C',
    ['copy', 'title', 'clipboard'],
    copyTaskTitle,
  ),
  taskCommand(
    'duplicate-task',
    'duplicateTask',
    "CmdOrCtrl+'",
    ['duplicate', 'copy', 'clone'],
    duplicateTask,
  ),
  taskCommand(
    'delete-task',
    'deleteTask',
    'CmdOrCtrl+Backspace',
    ['delete', 'trash', 'remove'],
    deleteTask,
  ),
];
