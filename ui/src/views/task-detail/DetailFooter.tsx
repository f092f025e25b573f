import { useText } from '../../text/use-text';
import type { Task } from '../../platform';
import { formatShortDate } from '../../text/dates';
import { fileName } from './file-name';

/** Created, updated and completed dates, and the file name. */
export function DetailFooter({ task }: { task: Task }) {
  const t = useText();
  const dates = [
    task.createdAt && t('taskDetail.created', { date: formatShortDate(task.createdAt) }),
    task.updatedAt && t('taskDetail.updated', { date: formatShortDate(task.updatedAt) }),
    task.completedAt && t('taskDetail.completed', { date: formatShortDate(task.completedAt) }),
  ].filter(Boolean);
  return (
    <footer
      className="flex flex-col gap-0.5 px-4 pt-2 pb-3 text-[11px] text-faint"
      data-testid="detail-footer"
    >
      {dates.length > 0 && (
        <p className="flex flex-wrap gap-x-3">
          {dates.map((text) => (
            <span key={text as string}>{text}</span>
          ))}
        </p>
      )}
      <p className="truncate font-mono" title={task.path} data-testid="detail-file">
        {fileName(task.path)}
      </p>
    </footer>
  );
}
