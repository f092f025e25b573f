import { useRef } from 'react';

const sameKeys = (a: readonly string[], b: readonly string[]) =>
  a.length === b.length && a.every((key, index) => key === b[index]);

/**
 * The previous array while the keys read the same, so what depends on the list's order
 * (drag ids, effects) stays put when only a row's record changes, as at every keystroke.
 */
export function useSameKeys(keys: readonly string[]): readonly string[] {
  const kept = useRef(keys);
  if (kept.current !== keys && !sameKeys(kept.current, keys)) kept.current = keys;
  return kept.current;
}
