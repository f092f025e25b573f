import { Bell } from 'lucide-react';
import { Popover } from 'radix-ui';
import { useId, useState } from 'react';
import { useText } from '../../text/use-text';
import { parseLocalDate, toDateText } from '../../rules/dates';
import {
  DEFAULT_REMINDER_TIME,
  isReminderTime,
  joinReminder,
  splitReminder,
} from '../../rules/reminder';
import { formatShortDate, todayDateString } from '../../text/dates';
import { WithTooltip } from '../WithTooltip';
import { DatePicker } from './DatePicker';
import { PickerPanel } from './PickerPanel';

interface ReminderChipProps {
  /** The task's `reminder` ("2026-12-15T09:00"), or null. */
  value: string | null;
  /** The new reminder, or null when cleared. */
  onChange: (value: string | null) => void;
  testId?: string;
  align?: 'start' | 'center' | 'end';
  /** While empty, show the icon alone (named by the tooltip): for narrow places. */
  iconOnlyWhenEmpty?: boolean;
}

/** The Remind chip: a time field over the date picker; picking a day sets the reminder, Clear removes it. */
export function ReminderChip({
  value,
  onChange,
  testId,
  align = 'end',
  iconOnlyWhenEmpty = false,
}: ReminderChipProps) {
  const t = useText();
  const timeId = useId();
  const [open, setOpen] = useState(false);
  const parts = splitReminder(value);
  const [time, setTime] = useState(parts?.time ?? DEFAULT_REMINDER_TIME);
  const shown = parts ? `${formatShortDate(parts.date)} ${parts.time}` : value;
  const label = shown ? t('remind.chip', { when: shown }) : t('remind.none');
  const usableTime = isReminderTime(time) ? time : DEFAULT_REMINDER_TIME;

  const commit = (next: string | null) => {
    onChange(next);
    setOpen(false);
  };

  return (
    <Popover.Root
      open={open}
      onOpenChange={(next) => {
        setOpen(next);
        if (next) setTime(parts?.time ?? DEFAULT_REMINDER_TIME);
      }}
    >
      <WithTooltip tooltip={label}>
        <Popover.Trigger asChild>
          <button
            type="button"
            aria-label={label}
            data-testid={testId}
            data-empty={!value || undefined}
            className={`inline-flex h-6 shrink-0 items-center gap-1.5 rounded-md px-1.5 text-xs whitespace-nowrap hover:bg-hover focus-visible:outline-2 ${value ? 'font-medium text-fg' : 'text-muted opacity-60 hover:opacity-100'}`}
          >
            <Bell size={13} strokeWidth={1.75} />
            {(value || !iconOnlyWhenEmpty) && <span>{shown ?? t('remind.none')}</span>}
          </button>
        </Popover.Trigger>
      </WithTooltip>
      <PickerPanel align={align} aria-label={t('remind.dialog')}>
        <div className="flex items-center gap-2 border-b border-line px-3 py-2">
          <label htmlFor={timeId} className="text-xs text-muted">
            {t('remind.time')}
          </label>
          <input
            id={timeId}
            type="time"
            value={time}
            data-testid="remind-time"
            onChange={(event) => setTime(event.target.value)}
            onKeyDown={(event) => {
              // Enter keeps the day (today for a new reminder) at the typed time.
              if (event.key !== 'Enter') return;
              event.preventDefault();
              commit(joinReminder(parts?.date ?? todayDateString(), usableTime));
            }}
            className="rounded-md border border-line bg-transparent px-1.5 py-0.5 text-xs text-fg focus-visible:outline-2"
          />
        </div>
        <DatePicker
          value={parts ? parseLocalDate(parts.date) : null}
          placeholder={t('remind.datePlaceholder')}
          showClearButton={Boolean(value)}
          onCommit={(date) => commit(date ? joinReminder(toDateText(date), usableTime) : null)}
        />
      </PickerPanel>
    </Popover.Root>
  );
}
