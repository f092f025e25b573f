import type { ButtonHTMLAttributes, ReactNode } from 'react';
import { WithTooltip } from './WithTooltip';

interface IconButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  tooltip: string;
  label?: string;
  active?: boolean;
  children: ReactNode;
}

/** A small square button with an icon, a tooltip and an accessible name. */
export function IconButton({
  tooltip,
  label,
  active = false,
  className = '',
  children,
  ...rest
}: IconButtonProps) {
  return (
    <WithTooltip tooltip={tooltip}>
      <button
        type="button"
        aria-label={label ?? tooltip}
        data-active={active || undefined}
        className={`inline-flex h-6 w-6 items-center justify-center rounded-md text-muted transition-colors hover:bg-hover hover:text-fg disabled:opacity-35 disabled:hover:bg-transparent data-[active]:bg-selected data-[active]:text-accent ${className}`}
        {...rest}
      >
        {children}
      </button>
    </WithTooltip>
  );
}
