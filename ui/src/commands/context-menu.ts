import type { MenuItem } from '../platform';
import { executeCommand, getAllCommands, getCommandLabel } from './registry';
import type { Command, CommandContext, ContextMenuTarget, Translate } from './types';

const GROUP_ORDER = ['file', 'tasks', 'clipboard', 'other'];

/** The commands a context menu offers for the target, grouped in menu order. */
export function contextMenuGroups(context: CommandContext, type: ContextMenuTarget['type']) {
  const groups = new Map<string, Command[]>(GROUP_ORDER.map((group) => [group, []]));
  for (const command of getAllCommands(context)) {
    if (!command.surfaces?.contextMenu?.includes(type)) continue;
    const group = command.group ?? 'other';
    groups.set(group, [...(groups.get(group) ?? []), command]);
  }
  return [...groups.values()].filter((list) => list.length > 0);
}

export function contextMenuItems(groups: Command[][], t: Translate): MenuItem[] {
  return groups.flatMap((list, index) => [
    ...(index > 0 ? [{ separator: true } as const] : []),
    ...list.map((command) => ({ id: command.id, label: getCommandLabel(command, t) })),
  ]);
}

export interface ContextMenuShell {
  /** Shows the items at the pointer; resolves with the chosen id or null once closed. */
  popup(items: MenuItem[]): Promise<string | null>;
  wait(ms: number): Promise<void>;
  log(message: string): void;
}

export const RETRY_DELAY_MS = 10;

/**
 * Native context menus, one at a time. A request while another is being prepared or shown
 * tells that one to abort and tries again 10 ms later; when the earlier one is still not done
 * by then, the new request is dropped.
 */
export function createContextMenus(shell: ContextMenuShell, t: Translate) {
  let busy = false;
  let abort: { aborted: boolean } | null = null;

  async function show(context: CommandContext, target: ContextMenuTarget): Promise<void> {
    if (busy) {
      if (abort) abort.aborted = true;
      await shell.wait(RETRY_DELAY_MS);
      if (busy) return;
    }
    busy = true;
    const signal = { aborted: false };
    abort = signal;
    try {
      context.setContextMenuTarget(target);
      const groups = contextMenuGroups(context, target.type);
      if (signal.aborted || groups.length === 0) return;
      const chosen = await shell.popup(contextMenuItems(groups, t));
      // The command still sees the target of the menu it came from.
      if (chosen) {
        const result = await executeCommand(chosen, context);
        if (!result.success) shell.log(result.error);
      }
    } finally {
      context.setContextMenuTarget(null);
      if (abort === signal) abort = null;
      busy = false;
    }
  }

  return { show };
}
