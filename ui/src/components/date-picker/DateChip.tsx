import type { LucideIcon } from 'lucide-react';
import { formatShortDate } from '../../text/dates';
import { DatePopover } from './DatePopover';

export type DateChipVariant = 'scheduled' | 'due' | 'defer';

// Muted for scheduled, the destructive colour for due, the icebox colour for defer; each
// fainter while the field is empty.
const TONE: Record<DateChipVariant, string> = {
  scheduled: 'text-muted',
  due: 'text-danger',
  defer: 'text-[var(--status-icebox)]',
};

interface DateChipProps {
  icon: LucideIcon;
  /** The field's text (YYYY-MM-DD), or null. */
  value: string | null;
  /** The picked day as YYYY-MM-DD, or null when cleared. */
  onChange: (value: string | null) => void;
  /** The field's name: the tooltip, and the chip's text while empty. */
  tooltip: string;
  variant: DateChipVariant;
  align?: 'start' | 'center' | 'end';
  open?: boolean;
  onOpenChange?: (open: boolean) => void;
  testId?: string;
  /** While empty, show the icon alone (named by the tooltip): for narrow places. */
  iconOnlyWhenEmpty?: boolean;
}

/** A small borderless date button that opens the date picker below it. */
export function DateChip({
  icon: Icon,
  value,
  onChange,
  tooltip,
  variant,
  align = 'end',
  open,
  onOpenChange,
  testId,
  iconOnlyWhenEmpty = false,
}: DateChipProps) {
  const hasValue = Boolean(value);
  return (
    <DatePopover
      value={value}
      placeholder={tooltip}
      showClearButton={hasValue}
      onCommit={onChange}
      align={align}
      {...(open === undefined ? {} : { open })}
      {...(onOpenChange ? { onOpenChange } : {})}
      tooltip={tooltip}
      trigger={
        <button
          type="button"
          aria-label={hasValue ? `${tooltip}: ${formatShortDate(value!)}` : tooltip}
          data-testid={testId}
          data-variant={variant}
          data-empty={!hasValue || undefined}
          className={`inline-flex h-6 shrink-0 items-center gap-1.5 rounded-md px-1.5 text-xs whitespace-nowrap hover:bg-hover ${TONE[variant]} ${hasValue ? 'font-medium' : 'opacity-60 hover:opacity-100'}`}
        >
          <Icon size={13} strokeWidth={1.75} />
          {(hasValue || !iconOnlyWhenEmpty) && (
            <span>{hasValue ? formatShortDate(value!) : tooltip}</span>
          )}
        </button>
      }
    />
  );
}
