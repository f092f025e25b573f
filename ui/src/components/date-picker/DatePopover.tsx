import { Popover } from 'radix-ui';
import { cloneElement, useState, type MouseEvent, type ReactElement } from 'react';
import { parseLocalDate, toDateText } from '../../rules/dates';
import { WithTooltip } from '../WithTooltip';
import { DatePicker } from './DatePicker';
import { PickerPanel } from './PickerPanel';

interface DatePopoverProps {
  /** The button that opens the picker (a single element taking a ref). */
  trigger: ReactElement;
  /** Shown over the trigger while the pointer rests on it. */
  tooltip?: string;
  /** The field's stored text (YYYY-MM-DD), or null. */
  value: string | null;
  placeholder: string;
  showClearButton: boolean;
  /** The picked local day as YYYY-MM-DD, or null after "Clear". */
  onCommit: (value: string | null) => void;
  align?: 'start' | 'center' | 'end';
  open?: boolean;
  onOpenChange?: (open: boolean) => void;
}

/** A date picker under a chip; a commit closes it. */
export function DatePopover({
  trigger,
  tooltip,
  value,
  placeholder,
  showClearButton,
  onCommit,
  align = 'end',
  open: controlledOpen,
  onOpenChange,
}: DatePopoverProps) {
  const [ownOpen, setOwnOpen] = useState(false);
  const open = controlledOpen ?? ownOpen;
  // A board shows hundreds of chips: the popup machinery mounts on first use only.
  const [armed, setArmed] = useState(false);
  // Once opened (also from outside), the popup stays mounted so it can hand the focus back.
  if (open && !armed) setArmed(true);
  const setOpen = (next: boolean) => {
    if (controlledOpen === undefined) setOwnOpen(next);
    onOpenChange?.(next);
  };
  if (!armed && !open) {
    const own = trigger.props as { onClick?: (event: MouseEvent) => void };
    const bare = cloneElement(trigger as ReactElement<{ onClick?: (event: MouseEvent) => void }>, {
      onClick: (event: MouseEvent) => {
        own.onClick?.(event);
        setArmed(true);
        setOpen(true);
      },
    });
    return tooltip ? <WithTooltip tooltip={tooltip}>{bare}</WithTooltip> : bare;
  }
  return (
    <Popover.Root open={open} onOpenChange={setOpen}>
      {tooltip ? (
        <WithTooltip tooltip={tooltip}>
          <Popover.Trigger asChild>{trigger}</Popover.Trigger>
        </WithTooltip>
      ) : (
        <Popover.Trigger asChild>{trigger}</Popover.Trigger>
      )}
      <PickerPanel align={align}>
        <DatePicker
          value={value ? parseLocalDate(value) : null}
          placeholder={placeholder}
          showClearButton={showClearButton}
          onCommit={(date) => {
            onCommit(date ? toDateText(date) : null);
            setOpen(false);
          }}
        />
      </PickerPanel>
    </Popover.Root>
  );
}
