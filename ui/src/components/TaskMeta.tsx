import { Flag } from 'lucide-react';
import type { Task } from '../platform';
import { isFinishedTask } from '../rules/membership';
import { isOverdueDate } from '../rules/dates';
import { formatRelativeDate } from '../text/dates';

interface TaskMetaProps {
  task: Task;
  /** The row's project or area; undefined when the list shows no such column. */
  contextName?: string | null;
  showScheduled: boolean;
  showDue: boolean;
}

/**
 * The right-hand labels of a row: context, scheduled date, due date. Each shown kind has a
 * column of fixed width, empty when the task lacks it, so the labels of a list line up
 * whichever dates each row has. A finished task's labels turn muted rather than faded, so
 * they stay readable.
 */
export function TaskMeta({ task, contextName, showScheduled, showDue }: TaskMetaProps) {
  const finished = isFinishedTask(task);
  const showContext = contextName !== undefined;
  if (!showContext && !showScheduled && !showDue) return null;
  const scheduled = showScheduled ? task.scheduled : null;
  const due = showDue ? task.due : null;
  const overdue = due !== null && !finished && isOverdueDate(due);
  const dueColor = finished ? 'var(--fg-muted)' : overdue ? 'var(--danger)' : 'var(--due)';
  return (
    <span
      data-testid="row-meta"
      data-finished={finished || undefined}
      className="flex shrink-0 items-center gap-3 text-[12px] tabular-nums"
    >
      {showContext && (
        <span
          data-testid={contextName ? 'row-context' : undefined}
          className="row-meta-context w-28 truncate text-muted"
        >
          {contextName}
        </span>
      )}
      {showScheduled && (
        <span className="w-[4.5rem] truncate text-right text-muted">
          {scheduled && <span data-testid="row-scheduled">{formatRelativeDate(scheduled)}</span>}
        </span>
      )}
      {showDue && (
        <span className="flex w-[5.25rem] justify-end">
          {due && (
            <span
              data-testid="row-due"
              data-overdue={overdue || undefined}
              className="inline-flex min-w-0 items-center gap-1"
              style={{ color: dueColor }}
            >
              <Flag size={11} strokeWidth={2.25} className="shrink-0" />
              <span className="truncate">{formatRelativeDate(due)}</span>
            </span>
          )}
        </span>
      )}
    </span>
  );
}
