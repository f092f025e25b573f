import type { LucideIcon } from 'lucide-react';
import type { SyntheticEvent } from 'react';
import { formatRelativeDate } from '../../text/dates';
import { DatePopover } from '../date-picker/DatePopover';

interface CardDateChipProps {
  icon: LucideIcon;
  /** The field's text (YYYY-MM-DD), or null. */
  value: string | null;
  /** The field's name, the picker's placeholder and the empty chip's label. */
  placeholder: string;
  /** The CSS colour of a set date. */
  color: string;
  /** The picked day as YYYY-MM-DD, or "" to remove the field; without it the chip is text. */
  onChange?: (value: string) => void;
  testId?: string;
}

// Clicks and keys on the chip belong to the chip, not to the card around it.
const keep = (event: SyntheticEvent) => event.stopPropagation();

/** A card's date: a faint icon when unset, else the icon and the relative day. */
export function CardDateChip({
  icon: Icon,
  value,
  placeholder,
  color,
  onChange,
  testId,
}: CardDateChipProps) {
  if (!value && !onChange) return null;
  const text = value ? formatRelativeDate(value) : null;
  const face = (
    <>
      <Icon size={12} strokeWidth={2} className="shrink-0" />
      {text && <span className="min-w-0 truncate">{text}</span>}
    </>
  );
  if (!onChange) {
    return (
      <span
        data-testid={testId}
        className="inline-flex h-5 max-w-full min-w-0 items-center gap-1 text-[11px] font-medium tabular-nums"
        style={{ color }}
      >
        {face}
      </span>
    );
  }
  return (
    <DatePopover
      value={value}
      placeholder={placeholder}
      showClearButton={Boolean(value)}
      align="start"
      onCommit={(picked) => onChange(picked ?? '')}
      trigger={
        <button
          type="button"
          aria-label={text ? `${placeholder}: ${text}` : placeholder}
          data-testid={testId}
          data-empty={!value || undefined}
          onClick={keep}
          onDoubleClick={keep}
          onPointerDown={keep}
          onKeyDown={keep}
          className="inline-flex h-5 max-w-full min-w-0 items-center gap-1 rounded px-1 text-[11px] font-medium tabular-nums hover:bg-hover data-[empty]:text-faint data-[empty]:opacity-60 data-[empty]:hover:opacity-100"
          style={value ? { color } : undefined}
        >
          {face}
        </button>
      }
    />
  );
}
