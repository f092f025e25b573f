import { useLayoutEffect, useRef, useState, type ReactNode } from 'react';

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
  const ref = useRef<HTMLDivElement>(null);
  const [narrow, setNarrow] = useState(false);
  useLayoutEffect(() => {
    const page = ref.current;
    if (!page) return;
    const measure = () => setNarrow(page.clientWidth > 0 && page.clientWidth < NARROW);
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(page);
    return () => observer.disconnect();
  }, []);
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
