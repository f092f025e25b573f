import type { ReactNode } from 'react';

interface StatusPillProps {
  /** A CSS colour, normally a status variable. */
  color: string;
  children: ReactNode;
  className?: string;
}

/**
 * A rounded label in a status colour over a faint wash of the same colour. The wash is a
 * pseudo-element at low opacity, since the web engine cannot mix a variable colour.
 */
export function StatusPill({ color, children, className = '' }: StatusPillProps) {
  return (
    <span
      className={`relative isolate inline-flex h-5 max-w-full min-w-0 items-center gap-1 rounded-full px-2 text-[11px] leading-none font-medium whitespace-nowrap before:absolute before:inset-0 before:-z-10 before:rounded-full before:bg-current before:opacity-[0.13] ${className}`}
      style={{ color }}
    >
      {children}
    </span>
  );
}
