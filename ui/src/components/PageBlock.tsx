import type { ReactNode } from 'react';

interface PageBlockProps {
  title: string;
  testId?: string;
  children: ReactNode;
}

/** A titled block of an area or project page. */
export function PageBlock({ title, testId, children }: PageBlockProps) {
  return (
    <section data-testid={testId} className="flex min-w-0 flex-col gap-2">
      <h2 className="px-1 text-[12px] font-semibold tracking-[0.02em] text-muted">{title}</h2>
      {children}
    </section>
  );
}
