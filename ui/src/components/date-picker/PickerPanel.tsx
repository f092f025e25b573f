import { Popover } from 'radix-ui';
import type { ReactNode, SyntheticEvent } from 'react';

interface PickerPanelProps {
  align: 'start' | 'center' | 'end';
  'aria-label'?: string;
  children: ReactNode;
}

// The popup lives in a portal, but React still bubbles its events to the card or row that
// holds the chip: keys typed into the picker must not also drive the list, the board or the
// entry form.
const keep = (event: SyntheticEvent) => event.stopPropagation();

/** The panel under a date chip (the date picker, the Remind chip): placed, framed and sealed off. */
export function PickerPanel({ align, 'aria-label': ariaLabel, children }: PickerPanelProps) {
  return (
    <Popover.Portal>
      <Popover.Content
        align={align}
        sideOffset={4}
        collisionPadding={8}
        onClick={keep}
        onDoubleClick={keep}
        onPointerDown={keep}
        onKeyDown={keep}
        onContextMenu={keep}
        aria-label={ariaLabel}
        className="z-50 overflow-hidden rounded-xl border border-line bg-[var(--card-bg)] text-fg shadow-[var(--shadow)]"
      >
        {children}
      </Popover.Content>
    </Popover.Portal>
  );
}
