/** One step of an alignment: an item kept in both, removed from the first, or added in the second. */
export type AlignStep =
  | { kind: 'keep'; a: number; b: number }
  | { kind: 'remove'; a: number }
  | { kind: 'add'; b: number };

/**
 * Aligns two sequences along their longest common subsequence. Items that the two share at
 * the start and the end are taken off first, so a small edit in a long sequence costs little.
 */
export function alignSequences<T>(
  a: readonly T[],
  b: readonly T[],
  same: (x: T, y: T) => boolean,
): AlignStep[] {
  let head = 0;
  while (head < a.length && head < b.length && same(a[head]!, b[head]!)) head += 1;
  let tail = 0;
  while (
    tail < a.length - head &&
    tail < b.length - head &&
    same(a[a.length - 1 - tail]!, b[b.length - 1 - tail]!)
  )
    tail += 1;

  const steps: AlignStep[] = [];
  for (let i = 0; i < head; i += 1) steps.push({ kind: 'keep', a: i, b: i });

  // Longest common subsequence of the middle parts, by the usual table of suffix lengths.
  const n = a.length - head - tail;
  const m = b.length - head - tail;
  const width = m + 1;
  const table = new Uint32Array((n + 1) * width);
  for (let i = n - 1; i >= 0; i -= 1) {
    for (let j = m - 1; j >= 0; j -= 1) {
      table[i * width + j] = same(a[head + i]!, b[head + j]!)
        ? table[(i + 1) * width + j + 1]! + 1
        : Math.max(table[(i + 1) * width + j]!, table[i * width + j + 1]!);
    }
  }
  let i = 0;
  let j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && same(a[head + i]!, b[head + j]!)) {
      steps.push({ kind: 'keep', a: head + i, b: head + j });
      i += 1;
      j += 1;
    } else if (j >= m || (i < n && table[(i + 1) * width + j]! >= table[i * width + j + 1]!)) {
      steps.push({ kind: 'remove', a: head + i });
      i += 1;
    } else {
      steps.push({ kind: 'add', b: head + j });
      j += 1;
    }
  }

  for (let k = tail; k > 0; k -= 1) steps.push({ kind: 'keep', a: a.length - k, b: b.length - k });
  return steps;
}
