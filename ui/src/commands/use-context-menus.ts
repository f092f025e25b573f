import { useQueryClient } from '@tanstack/react-query';
import { useEffect } from 'react';
import { queryKeys } from '../data/query-keys';
import { menus, type Area, type Project, type Task } from '../platform';
import { translate } from '../text/i18n';
import { createContextMenus } from './context-menu';
import { installEngineMenuGuard } from './engine-menu-guard';
import { isTextElement } from './text-focus';
import type { CommandContext, ContextMenuTarget } from './types';

const ENTITY_ATTRIBUTES = [
  ['task', 'data-task-id', queryKeys.tasks],
  ['project', 'data-project-id', queryKeys.projects],
  ['area', 'data-area-id', queryKeys.areas],
] as const;

const HOLDER = ENTITY_ATTRIBUTES.map(([, attribute]) => `[${attribute}]`).join(',');

/**
 * Marks an entity's element whose controls (pickers, buttons, fields) are not the entity
 * itself: a right click on one of them opens no entity menu. The detail panel and the main
 * view's header carry it; a row or a sidebar entry, the entity as a whole, does not.
 */
export const MENU_OUTSIDE_CONTROLS = { 'data-context-menu': 'outside-controls' } as const;

/** Marks a control that names the holder's entity (a page's title): it opens the entity's menu. */
export const MENU_OF_HOLDER = { 'data-context-menu': 'holder' } as const;

const CONTROLS =
  'button, a[href], input, textarea, select, [role="button"], [role="combobox"], [role="listbox"], [role="menu"], [role="radiogroup"], [role="dialog"]';

/**
 * The entity whose menu a right click on the element opens: the nearest element carrying
 * `data-task-id`, `data-project-id` or `data-area-id`, unless the click is on a control
 * inside a holder marked `MENU_OUTSIDE_CONTROLS`.
 */
export function menuHolder(element: Element): Element | null {
  const holder = element.closest(HOLDER);
  if (!holder) return null;
  if (holder.getAttribute('data-context-menu') === 'outside-controls') {
    const control = element.closest(CONTROLS);
    if (
      control &&
      holder.contains(control) &&
      control.getAttribute('data-context-menu') !== MENU_OF_HOLDER['data-context-menu']
    )
      return null;
  }
  return holder;
}

/**
 * Opens the native context menu of the task, project or area under a right click, and keeps
 * the web engine's own menu out of the window (text fields keep its editing menu).
 */
export function useContextMenus(context: CommandContext): void {
  const client = useQueryClient();
  useEffect(() => installEngineMenuGuard(), []);
  useEffect(() => {
    const contextMenus = createContextMenus(
      {
        popup: (items) => menus.popup(items),
        wait: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
        log: (message) => console.warn(message),
      },
      translate,
    );
    const targetOf = (holder: Element): ContextMenuTarget | null => {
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
      if (!element || isTextElement(element)) return;
      const holder = menuHolder(element);
      const target = holder && targetOf(holder);
      if (!target) return;
      event.preventDefault();
      void contextMenus.show(context, target);
    };
    document.addEventListener('contextmenu', onContextMenu);
    return () => document.removeEventListener('contextmenu', onContextMenu);
  }, [client, context]);
}
