import { Plus } from 'lucide-react';
import { useText } from '../../text/use-text';
import { parseLocalDate } from '../../rules/dates';
import { fullDateLabel } from '../../text/dates';

interface DayAddButtonProps {
  day: string;
  onAdd: (day: string) => void;
  className?: string;
}

/** "+" that creates a task scheduled on the day. */
export function DayAddButton({ day, onAdd, className = '' }: DayAddButtonProps) {
  const t = useText();
  const label = t('calendar.addTaskOn', { date: fullDateLabel(parseLocalDate(day)!) });
  return (
    <button
      type="button"
      aria-label={label}
      title={label}
      data-testid="day-add"
      onClick={() => onAdd(day)}
      className={`inline-flex items-center justify-center rounded-md text-faint transition-colors hover:bg-hover hover:text-fg ${className}`}
    >
      <Plus size={14} strokeWidth={2} />
    </button>
  );
}
