import { Repeat } from 'lucide-react';
import { memo } from 'react';
import type { Task } from '../../platform';
import { parseLocalDate } from '../../rules/dates';
import { fullDateLabel } from '../../text/dates';
import { useText } from '../../text/use-text';

interface OccurrenceCardProps {
  task: Task;
  /** The day this occurrence is on. */
  day: string;
  size: 'default' | 'compact';
  onOpen: (task: Task) => void;
}

/**
 * A later day a repeating task comes back on: a faint card in muted colours that opens the
 * task itself. It carries no drag attributes, so the calendar's drag never starts from it;
 * the task moves by its own card.
 */
export const OccurrenceCard = memo(function OccurrenceCard({
  task,
  day,
  size,
  onOpen,
}: OccurrenceCardProps) {
  const t = useText();
  const title = task.title.trim() === '' ? t('task.untitled') : task.title;
  const date = parseLocalDate(day);
  const label = t('repeat.occurrence', { title, date: date ? fullDateLabel(date) : day });
  return (
    <button
      type="button"
      aria-label={label}
      title={label}
      data-testid="occurrence-card"
      data-task-id={task.id}
      data-date={day}
      onClick={() => onOpen(task)}
      className={`flex min-w-0 items-center gap-1.5 rounded-lg border border-dashed border-[var(--border-strong)] bg-transparent text-left text-muted transition-colors outline-offset-1 hover:bg-hover hover:text-fg focus-visible:outline-2 ${size === 'compact' ? 'h-7 px-2 text-xs' : 'px-2.5 py-1.5 text-[12.5px]'}`}
    >
      <Repeat size={12} strokeWidth={2.25} aria-hidden className="shrink-0" />
      <span className="min-w-0 flex-1 truncate">{title}</span>
    </button>
  );
});
