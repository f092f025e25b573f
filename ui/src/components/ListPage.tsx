import type { ReactNode } from 'react';
import { useNarrowerThan } from './use-narrower-than';

interface ListPageProps {
  testId: string;
  /** Boards take the whole width; lists keep the common column. */
  wide?: boolean;
  /** Space between the page's blocks (notes, cards, lists). */
  gap?: boolean;
  children: ReactNode;
}

/** Below this width rows drop their context column, so that titles keep room. */
const NARROW = 560;

/**
 * The column a list view sets its rows in. Every list view uses it, so the rows' boxes, titles
 * and dates stand at the same place from one view to the next.
 */
export function ListPage({ testId, wide = false, gap = false, children }: ListPageProps) {
  const { ref, narrow } = useNarrowerThan<HTMLDivElement>(NARROW);
  return (
    <div
      ref={ref}
      data-testid={testId}
      data-narrow={narrow || undefined}
      className={`list-page mx-auto flex w-full min-w-0 flex-col px-4 pt-3 pb-10 ${wide ? '' : 'max-w-3xl'} ${gap ? 'gap-5' : ''}`}
    >
      {children}
    </div>
  );
}
