import type { QueryClient } from '@tanstack/react-query';
import { toast } from 'sonner';
import type { Task, TaskUpdate, VaultError } from '../platform';
import { isRepeatingTask } from '../rules/recurrence';
import { formatShortDate, parseDateString, shortDayName, todayDateString } from '../text/dates';
import { translate } from '../text/i18n';
import { commands } from './command-access';
import type { CommandResult } from './command-result';
import { taskKeys } from './query-keys';
import { showStepToast } from './step-toasts';

/** "Sat 19 Dec": the day a repeating task comes back on. */
export function comesBackLabel(date: string): string {
  const day = parseDateString(date);
  return day ? `${shortDayName(day)} ${formatShortDate(date)}` : date;
}

function cachedTask(client: QueryClient, id: string): Task | undefined {
  return (
    client.getQueryData<Task>(taskKeys.single(id)) ??
    client.getQueryData<Task[]>(taskKeys.list)?.find((task) => task.id === id)
  );
}

/**
 * Sends a task update. Setting a repeating task done goes through the core's completion
 * instead, which moves the task to its next occurrence and keeps it open, so every way of
 * completing a task (box, Space, status picker, board drop, deep link) treats it alike; the
 * toast says when it comes back.
 */
export function sendTaskUpdate(
  client: QueryClient,
): (update: TaskUpdate, step?: string) => Promise<CommandResult<Task, VaultError>> {
  return async (update, step) => {
    const task = update.status === 'done' ? cachedTask(client, update.id) : undefined;
    if (!task || !isRepeatingTask(task)) return commands.updateTask(update, step);
    const rest: TaskUpdate = { ...update, status: null };
    const others = Object.entries(rest).some(([key, value]) => key !== 'id' && value != null);
    if (others) {
      const written = await commands.updateTask(rest, step);
      if (written.status === 'error') return written;
    }
    const completed = await commands.completeTask(update.id, todayDateString(), step);
    if (completed.status === 'error') return completed;
    const { task: answered, next } = completed.data;
    if (next) {
      const text = translate('repeat.comesBack', { date: comesBackLabel(next) });
      if (step) showStepToast(text, step, 'info');
      else toast.message(text);
    }
    return { status: 'ok', data: answered };
  };
}
