import { showStepToast } from '../data/step-toasts';
import { newStepId } from '../data/write-steps';
import { clipboard } from '../platform';
import type { FocusField } from '../state/task-detail-store';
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

const focus = (field: FocusField) => (context: CommandContext) => {
  const task = requireTarget(targetTask(context));
  // A context menu may be for a task other than the open one: open it first.
  if (context.selectedTaskId !== task.id) context.openTask(task.id);
  context.focusField(field);
};

async function setScheduledToday(context: CommandContext): Promise<void> {
  const task = requireTarget(targetTask(context));
  const result = await context.scheduleTaskToday(task, newStepId());
  if (result.status === 'error') {
    context.showToast(translate('commands.setScheduledToday.error'), 'error');
    return;
  }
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
  const result = await context.duplicateTask(task, newStepId());
  if (result.status === 'error') {
    context.showToast(translate('commands.duplicateTask.error'), 'error');
    return;
  }
  context.openTask(result.data.id);
  context.showToast(translate('commands.duplicateTask.success'), 'success');
}

async function deleteTask(context: CommandContext): Promise<void> {
  const task = requireTarget(targetTask(context));
  const step = newStepId();
  // Without the permanent preference the core moves the file to the system trash.
  const result = await context.deleteTask(task, context.isPermanentDeleteEnabled(), step);
  if (result.status === 'error') {
    context.showToast(translate('commands.deleteTask.error'), 'error');
    return;
  }
  showStepToast(translate('commands.deleteTask.success'), step);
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
