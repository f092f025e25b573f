import { startOfDay } from 'date-fns';
import { X } from 'lucide-react';
import { useId, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { useText } from '../../text/use-text';
import { resultDetail, resultLabel } from './date-labels';
import { searchDates } from './date-search';
import { DateSearchResults, type ShownResult } from './DateSearchResults';
import { dayCellId, resultOptionId } from './element-ids';
import { calendarKey, firstEnabled, stepResult } from './picker-keys';
import { WeekCalendar } from './WeekCalendar';
import { isDisabledDate } from './week-rows';

export interface DatePickerProps {
  value: Date | null;
  /** Every newly highlighted date, or null after "Clear". */
  onChange?: (date: Date | null) => void;
  /** The date the user settled on, or null after "Clear". */
  onCommit?: (date: Date | null) => void;
  minDate?: Date | null;
  maxDate?: Date | null;
  placeholder?: string;
  showClearButton?: boolean;
}

const validDay = (date: Date | null) =>
  date && !Number.isNaN(date.getTime()) ? startOfDay(date) : null;

/** A text field over an endless week calendar; typing searches dates in plain words. */
export function DatePicker({
  value,
  onChange,
  onCommit,
  minDate,
  maxDate,
  placeholder,
  showClearButton = false,
}: DatePickerProps) {
  const t = useText();
  const baseId = useId();
  const fieldRef = useRef<HTMLInputElement>(null);
  const today = startOfDay(new Date());
  const [highlighted, setHighlighted] = useState(() => validDay(value) ?? today);
  const [query, setQuery] = useState('');
  const [resultIndex, setResultIndex] = useState(0);
  const bounds = useMemo(() => ({ minDate, maxDate }), [minDate, maxDate]);

  const [results, setResults] = useState<ShownResult[]>([]);
  const disabledResults = results.map((result) => result.disabled);

  const refocus = () => fieldRef.current?.focus();
  const commit = (date: Date) => {
    const day = startOfDay(date);
    setHighlighted(day);
    setQuery('');
    onChange?.(day);
    onCommit?.(day);
    refocus();
  };
  const clear = () => {
    setHighlighted(startOfDay(new Date()));
    setQuery('');
    onChange?.(null);
    onCommit?.(null);
    refocus();
  };
  const search = (text: string) => {
    const now = new Date();
    const day = startOfDay(now);
    const found = searchDates(text, now).map((hit) => ({
      date: hit.date,
      label: resultLabel(hit.date, hit.matched, day),
      detail: resultDetail(hit.date, day),
      disabled: isDisabledDate(hit.date, bounds),
    }));
    setQuery(text);
    setResults(found);
    // The highlight starts on the first result that can be chosen.
    setResultIndex(Math.max(firstEnabled(found.map((result) => result.disabled)), 0));
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (query !== '') {
      if (event.key === 'Escape') {
        event.preventDefault();
        event.stopPropagation();
        setQuery('');
      } else if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
        event.preventDefault();
        setResultIndex(
          stepResult(disabledResults, resultIndex, event.key === 'ArrowDown' ? 1 : -1),
        );
      } else if (event.key === 'Enter') {
        event.preventDefault();
        const result = results[resultIndex];
        if (result && !result.disabled) commit(result.date);
      }
      return;
    }
    const outcome = calendarKey(event.key, highlighted, startOfDay(new Date()), bounds);
    switch (outcome.type) {
      case 'ignore':
        return;
      case 'move':
        setHighlighted(outcome.date);
        onChange?.(outcome.date);
        break;
      case 'commit':
        commit(outcome.date);
        break;
      case 'refuse':
        break;
    }
    event.preventDefault();
  };

  const searching = query !== '';
  const activeId = searching
    ? results.length > 0
      ? resultOptionId(baseId, resultIndex)
      : undefined
    : dayCellId(baseId, highlighted);

  return (
    <div data-testid="date-picker" className="flex h-[19rem] w-64 flex-col text-[13px]">
      <div className="relative border-b border-line p-1.5">
        <input
          ref={fieldRef}
          autoFocus
          value={query}
          onChange={(event) => search(event.target.value)}
          onKeyDown={onKeyDown}
          placeholder={placeholder ?? t('datePicker.placeholder')}
          aria-label={placeholder ?? t('datePicker.placeholder')}
          aria-describedby={`${baseId}-instructions`}
          aria-controls={searching ? `${baseId}-results` : undefined}
          aria-activedescendant={activeId}
          data-testid="date-picker-input"
          // The field holds the focus for the whole popup; its caret is the focus mark.
          style={{ outline: 'none' }}
          className="h-8 w-full rounded-md bg-transparent px-2 pr-8 text-[13px] text-fg placeholder:text-faint"
        />
        {searching && (
          <button
            type="button"
            aria-label={t('datePicker.clearSearch')}
            data-testid="date-picker-clear-search"
            onClick={() => {
              setQuery('');
              refocus();
            }}
            className="absolute top-1/2 right-3 flex h-5 w-5 -mt-2.5 items-center justify-center rounded text-faint hover:bg-hover hover:text-fg"
          >
            <X size={12} />
          </button>
        )}
        <span id={`${baseId}-instructions`} className="sr-only">
          {t('datePicker.instructions')}
        </span>
      </div>
      {searching ? (
        <div className="min-h-0 flex-1 overflow-y-auto">
          <DateSearchResults
            baseId={baseId}
            results={results}
            highlightedIndex={resultIndex}
            onPick={commit}
          />
        </div>
      ) : (
        <div className="flex min-h-0 flex-1 flex-col pt-1.5">
          <WeekCalendar
            baseId={baseId}
            highlighted={highlighted}
            today={today}
            bounds={bounds}
            onPick={commit}
          />
        </div>
      )}
      {showClearButton && (
        <div className="border-t border-line p-1">
          <button
            type="button"
            data-testid="date-picker-clear"
            onClick={clear}
            className="h-7 w-full rounded-md text-[13px] text-muted hover:bg-hover hover:text-fg"
          >
            {t('datePicker.clear')}
          </button>
        </div>
      )}
    </div>
  );
}
