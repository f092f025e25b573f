import { Flag } from 'lucide-react';
import type { Task } from '../platform';
import { isFinishedTask } from '../rules/membership';
import { isOverdueDate } from '../rules/dates';
import { formatRelativeDate } from '../text/dates';

interface TaskMetaProps {
  task: Task;
  contextName?: string | null;
  showScheduled: boolean;
  showDue: boolean;
}

/** The right-hand labels of a row: context, scheduled date, due date. */
export function TaskMeta({ task, contextName, showScheduled, showDue }: TaskMetaProps) {
  const finished = isFinishedTask(task);
  const scheduled = showScheduled ? task.scheduled : null;
  const due = showDue ? task.due : null;
  if (!contextName && !scheduled && !due) return null;
  const overdue = due !== null && !finished && isOverdueDate(due);
  return (
    <span
      className={`flex shrink-0 items-center gap-3 text-[12px] tabular-nums ${finished ? 'opacity-50' : ''}`}
    >
      {contextName && (
        <span data-testid="row-context" className="max-w-32 truncate text-faint">
          {contextName}
        </span>
      )}
      {scheduled && (
        <span data-testid="row-scheduled" className="text-muted">
          {formatRelativeDate(scheduled)}
        </span>
      )}
      {due && (
        <span
          data-testid="row-due"
          data-overdue={overdue || undefined}
          className="inline-flex items-center gap-1"
          style={{ color: overdue ? 'var(--danger)' : 'var(--due)' }}
        >
          <Flag size={11} strokeWidth={2.25} />
          {formatRelativeDate(due)}
        </span>
      )}
    </span>
  );
}
