import { useText } from '../../text/use-text';
import { fullDate } from './date-labels';
import { resultOptionId } from './element-ids';

export interface ShownResult {
  date: Date;
  label: string;
  detail: string;
  disabled: boolean;
}

interface DateSearchResultsProps {
  baseId: string;
  results: readonly ShownResult[];
  highlightedIndex: number;
  onPick: (date: Date) => void;
}

/** The ranked dates for the search text; the field keeps the focus and moves the highlight. */
export function DateSearchResults({
  baseId,
  results,
  highlightedIndex,
  onPick,
}: DateSearchResultsProps) {
  const t = useText();
  if (results.length === 0) {
    return (
      <p
        data-testid="date-picker-no-results"
        className="px-3 py-6 text-center text-[13px] text-faint"
      >
        {t('datePicker.noResults')}
      </p>
    );
  }
  return (
    <div
      id={`${baseId}-results`}
      role="listbox"
      aria-label={t('datePicker.searchResults')}
      data-testid="date-picker-results"
      className="flex flex-col gap-0.5 p-1"
    >
      {results.map((result, index) => (
        <div
          key={result.date.getTime()}
          id={resultOptionId(baseId, index)}
          role="option"
          aria-selected={index === highlightedIndex}
          aria-disabled={result.disabled || undefined}
          aria-label={t('datePicker.resultName', {
            label: result.label,
            date: fullDate(result.date),
          })}
          data-testid="date-picker-result"
          onMouseDown={(event) => event.preventDefault()}
          onClick={() => {
            if (!result.disabled) onPick(result.date);
          }}
          className="flex h-8 items-center justify-between gap-3 rounded-md px-2.5 text-[13px] text-fg aria-disabled:opacity-40 aria-selected:bg-selected [&:not([aria-disabled])]:hover:bg-hover"
        >
          <span className="truncate font-medium">{result.label}</span>
          <span className="shrink-0 text-xs text-faint">{result.detail}</span>
        </div>
      ))}
    </div>
  );
}
