import { useLayoutEffect, useRef, useState } from 'react';

/**
 * Whether the element given `ref` is narrower than `limit` CSS pixels, kept up to date as
 * it resizes (a panel dragged, a sidebar hidden). Layouts switch on it where the engine has
 * no container queries. An element not laid out yet counts as wide.
 */
export function useNarrowerThan<T extends HTMLElement>(limit: number) {
  const ref = useRef<T>(null);
  const [narrow, setNarrow] = useState(false);
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    const measure = () => setNarrow(element.clientWidth > 0 && element.clientWidth < limit);
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, [limit]);
  return { ref, narrow };
}
