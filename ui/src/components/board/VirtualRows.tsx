import { useVirtualizer } from '@tanstack/react-virtual';
import { useEffect, useRef, type ReactNode } from 'react';

interface VirtualRowsProps<R extends { key: string }> {
  rows: readonly R[];
  /** A first guess at a row's height; rows are measured once drawn. */
  estimate: (row: R) => number;
  renderRow: (row: R) => ReactNode;
  /** A row to scroll into view and focus (the card the keyboard just moved or reached). */
  focusKey?: string | null;
  onFocusDone?: () => void;
  children?: ReactNode;
}

/** Rows kept in the page beyond those in view, so a quick scroll shows no gaps. */
const OVERSCAN = 6;

/**
 * A scrolling column body that keeps only the rows near the view in the page, so a column
 * of thousands of cards scrolls as smoothly as one of ten.
 */
export function VirtualRows<R extends { key: string }>({
  rows,
  estimate,
  renderRow,
  focusKey,
  onFocusDone,
  children,
}: VirtualRowsProps<R>) {
  const scrollRef = useRef<HTMLDivElement>(null);
  const virtualizer = useVirtualizer({
    count: rows.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: (index) => estimate(rows[index]!),
    getItemKey: (index) => rows[index]!.key,
    overscan: OVERSCAN,
    // Sizes come from the resize observer, which reads every new row in one pass after
    // layout; reading each row's height as it mounts laid the page out once per row.
    measureElement: (element, entry, instance) => {
      const box = entry?.borderBoxSize?.[0];
      if (box) return Math.round(box.blockSize);
      if (entry) return (element as HTMLElement).offsetHeight;
      const index = instance.indexFromElement(element);
      return (
        instance.itemSizeCache.get(instance.options.getItemKey(index)) ?? estimate(rows[index]!)
      );
    },
  });

  const focusIndex = focusKey ? rows.findIndex((row) => row.key === focusKey) : -1;
  useEffect(() => {
    if (focusIndex < 0) return;
    virtualizer.scrollToIndex(focusIndex, { align: 'auto' });
    // The row exists once the scroll has rendered it.
    const frame = requestAnimationFrame(() => {
      const card = scrollRef.current?.querySelector<HTMLElement>(
        `[data-row-key="${CSS.escape(focusKey!)}"] [data-testid="task-card"]`,
      );
      card?.focus({ preventScroll: true });
      onFocusDone?.();
    });
    return () => cancelAnimationFrame(frame);
  }, [focusIndex, focusKey, virtualizer, onFocusDone]);

  return (
    <div ref={scrollRef} className="min-h-0 flex-1 overflow-y-auto px-1.5">
      <div className="relative w-full" style={{ height: virtualizer.getTotalSize() }}>
        {virtualizer.getVirtualItems().map((item) => (
          <div
            key={item.key}
            data-index={item.index}
            data-row-key={rows[item.index]!.key}
            ref={virtualizer.measureElement}
            className="absolute top-0 left-0 w-full"
            style={{ transform: `translateY(${item.start}px)` }}
          >
            {renderRow(rows[item.index]!)}
          </div>
        ))}
      </div>
      {children}
    </div>
  );
}
