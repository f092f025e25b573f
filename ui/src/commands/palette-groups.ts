import type { Command } from './types';

const GROUP_ORDER = [
  'navigation',
  'areas',
  'projects',
  'tasks',
  'view',
  'settings',
  'help',
  'app',
  'other',
];

/** Commands by group, groups in palette order (unknown groups after, as first seen). */
export function groupForPalette(commands: readonly Command[]): [string, Command[]][] {
  const groups = new Map<string, Command[]>();
  for (const command of commands) {
    const group = command.group ?? 'other';
    groups.set(group, [...(groups.get(group) ?? []), command]);
  }
  const rank = (group: string) => {
    const index = GROUP_ORDER.indexOf(group);
    return index < 0 ? GROUP_ORDER.length : index;
  };
  // The sort is stable, so groups of equal rank keep their first-appearance order.
  return [...groups.entries()].sort(([a], [b]) => rank(a) - rank(b));
}
