import { useQueryClient } from '@tanstack/react-query';
import { useEffect } from 'react';
import { queryKeys } from '../data/query-keys';
import { menus, type Area, type Project, type Task } from '../platform';
import { translate } from '../text/i18n';
import { createContextMenus } from './context-menu';
import type { CommandContext, ContextMenuTarget } from './types';

const ENTITY_ATTRIBUTES = [
  ['task', 'data-task-id', queryKeys.tasks],
  ['project', 'data-project-id', queryKeys.projects],
  ['area', 'data-area-id', queryKeys.areas],
] as const;

/**
 * Opens the native context menu of the task, project or area under a right click: any
 * element carrying `data-task-id`, `data-project-id` or `data-area-id` offers its entity's
 * menu; the nearest such element wins. Text fields keep the web engine's own menu.
 */
export function useContextMenus(context: CommandContext): void {
  const client = useQueryClient();
  useEffect(() => {
    const contextMenus = createContextMenus(
      {
        popup: (items) => menus.popup(items),
        wait: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
        log: (message) => console.warn(message),
      },
      translate,
    );
    const targetOf = (element: Element): ContextMenuTarget | null => {
      const selector = ENTITY_ATTRIBUTES.map(([, attribute]) => `[${attribute}]`).join(',');
      const holder = element.closest(selector);
      if (!holder) return null;
      for (const [type, attribute, key] of ENTITY_ATTRIBUTES) {
        const id = holder.getAttribute(attribute);
        if (id === null) continue;
        const list = client.getQueryData<(Task | Project | Area)[]>(key) ?? [];
        const entity = list.find((candidate) => candidate.id === id);
        return entity ? ({ type, entity } as ContextMenuTarget) : null;
      }
      return null;
    };
    const onContextMenu = (event: MouseEvent) => {
      const element = event.target as Element | null;
      if (!element || element.closest('input, textarea, [contenteditable="true"]')) return;
      const target = targetOf(element);
      if (!target) return;
      event.preventDefault();
      void contextMenus.show(context, target);
    };
    document.addEventListener('contextmenu', onContextMenu);
    return () => document.removeEventListener('contextmenu', onContextMenu);
  }, [client, context]);
}
