import { useVirtualizer } from '@tanstack/react-virtual';
import { useEffect, useLayoutEffect, useState, type RefObject } from 'react';
import { ROW_HEIGHT } from './ListRow';
import { findScrollParent } from './scroll-parent';

/** Beyond this many rows only the visible ones (and a margin) are rendered. */
export const VIRTUAL_THRESHOLD = 150;
const OVERSCAN = 12;

/**
 * Which rows of a list are rendered: all of them, or in a long list only those in view of
 * the scrolled parent. A new selection is scrolled into view either way.
 */
export function useListWindow(
  container: RefObject<HTMLDivElement | null>,
  count: number,
  selectedIndex: number | null,
): number[] {
  const virtual = count > VIRTUAL_THRESHOLD;
  const [scroller, setScroller] = useState<HTMLElement | null>(null);
  const [scrollMargin, setScrollMargin] = useState(0);
  useLayoutEffect(() => {
    if (container.current) setScroller(findScrollParent(container.current));
  }, [container]);
  // Where the list starts inside the scrolled content; rows above it (other sections) move it.
  useLayoutEffect(() => {
    const list = container.current;
    if (!virtual || !scroller || !list) return;
    const measure = () =>
      setScrollMargin(
        Math.round(
          list.getBoundingClientRect().top -
            scroller.getBoundingClientRect().top +
            scroller.scrollTop,
        ),
      );
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(measure);
    observer.observe(scroller);
    if (scroller.firstElementChild) observer.observe(scroller.firstElementChild);
    return () => observer.disconnect();
  }, [container, virtual, scroller]);
  const virtualizer = useVirtualizer({
    count,
    getScrollElement: () => scroller,
    estimateSize: () => ROW_HEIGHT,
    overscan: OVERSCAN,
    scrollMargin,
    enabled: virtual,
  });

  useEffect(() => {
    if (selectedIndex === null || selectedIndex >= count) return;
    if (virtual) {
      virtualizer.scrollToIndex(selectedIndex, { align: 'auto' });
      return;
    }
    container.current
      ?.querySelector(`[data-index="${selectedIndex}"]`)
      ?.scrollIntoView({ block: 'nearest', behavior: 'smooth' });
    // eslint-disable-next-line react-hooks/exhaustive-deps -- only a new selection scrolls
  }, [selectedIndex]);

  return virtual
    ? virtualizer.getVirtualItems().map((entry) => entry.index)
    : Array.from({ length: count }, (_, index) => index);
}
