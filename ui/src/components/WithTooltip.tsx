import { Tooltip } from 'radix-ui';
import type { ReactElement, ReactNode } from 'react';

interface WithTooltipProps {
  tooltip: ReactNode;
  sideOffset?: number;
  /** The trigger: a single element that takes a ref (a button). */
  children: ReactElement;
}

/** A tooltip under a control, in the frame's one tooltip style. */
export function WithTooltip({ tooltip, sideOffset = 6, children }: WithTooltipProps) {
  return (
    <Tooltip.Root>
      <Tooltip.Trigger asChild>{children}</Tooltip.Trigger>
      <Tooltip.Portal>
        <Tooltip.Content
          side="bottom"
          sideOffset={sideOffset}
          className="z-50 rounded-md border border-line bg-app px-2 py-1 text-xs text-fg shadow-[var(--shadow)]"
        >
          {tooltip}
        </Tooltip.Content>
      </Tooltip.Portal>
    </Tooltip.Root>
  );
}
