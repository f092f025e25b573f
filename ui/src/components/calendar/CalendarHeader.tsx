import { ChevronLeft, ChevronRight } from 'lucide-react';
import { useText } from '../../text/use-text';
import { IconButton } from '../IconButton';

interface CalendarHeaderProps {
  title: string;
  previousLabel: string;
  nextLabel: string;
  onToday: () => void;
  onPrevious: () => void;
  onNext: () => void;
}

/** The shown month and year, then Today and the previous and next buttons. */
export function CalendarHeader(props: CalendarHeaderProps) {
  const t = useText();
  return (
    <div className="flex h-11 shrink-0 items-center gap-2 border-b border-line px-4">
      <h2 data-testid="calendar-title" className="text-[14px] font-semibold text-fg">
        {props.title}
      </h2>
      <div className="ml-auto flex items-center gap-1">
        <button
          type="button"
          data-testid="calendar-today"
          onClick={props.onToday}
          className="h-6 rounded-md border border-line px-2 text-[12px] font-medium text-muted hover:bg-hover hover:text-fg"
        >
          {t('calendar.today')}
        </button>
        <IconButton
          tooltip={props.previousLabel}
          data-testid="calendar-previous"
          onClick={props.onPrevious}
        >
          <ChevronLeft size={15} strokeWidth={2} />
        </IconButton>
        <IconButton tooltip={props.nextLabel} data-testid="calendar-next" onClick={props.onNext}>
          <ChevronRight size={15} strokeWidth={2} />
        </IconButton>
      </div>
    </div>
  );
}
