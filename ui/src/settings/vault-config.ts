import type { AppPreferences } from '../platform';

/** Whether two ignore lists hold different patterns, whatever their order. */
export function ignoreListsDiffer(a: readonly string[] | null, b: readonly string[] | null) {
  if (a === null && b === null) return false;
  if (a === null || b === null || a.length !== b.length) return true;
  const left = [...a].sort();
  const right = [...b].sort();
  return left.some((pattern, index) => pattern !== right[index]);
}

/** Whether saving `next` changes what the core scans, so the vault must be loaded again. */
export function vaultConfigChanges(before: AppPreferences | undefined, next: AppPreferences) {
  return (
    before === undefined ||
    before.tasksDir !== next.tasksDir ||
    before.areasDir !== next.areasDir ||
    before.projectsDir !== next.projectsDir ||
    ignoreListsDiffer(before.ignore, next.ignore)
  );
}

/** The tags of the ignore field as stored: trimmed, without blanks and repeats, or null. */
export function ignoreList(tags: readonly string[]): string[] | null {
  const patterns = [...new Set(tags.map((tag) => tag.trim()).filter(Boolean))];
  return patterns.length ? patterns : null;
}
