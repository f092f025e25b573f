// Median and p99 of a benchmark's samples, printed one figure per line.

/** The value below which p percent of the samples fall (nearest rank). */
export function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

/** Prints "what  median … p99 … (n counted)"; `counted` names the samples (runs, keys). */
export function report(what, values, { unit = 'ms', counted = 'runs', width = 40 } = {}) {
  console.log(
    `${what.padEnd(width)} median ${percentile(values, 50).toFixed(1)} ${unit}   p99 ${percentile(values, 99).toFixed(1)} ${unit}   (${values.length} ${counted})`,
  );
}
