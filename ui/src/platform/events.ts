import type { DesktopShortcutBinding } from './os-services';
import type { Task, Theme } from './records';

/** Events a page receives or relays, with their payloads. */
export interface PageEvents {
  /** The revision after the outside change; older cores sent null. */
  'vault-changed': { revision: number } | null;
  'task-created': Task;
  'theme-changed': { theme: Theme };
  /** The quick entry window turned opaque (no compositing manager) or translucent again. */
  'window-frame': { opaque: boolean };
  'deep-link://new-url': string[];
  'menu-item-clicked': { id: string };
  'updater://progress': { downloaded: number; total: number };
  /** The desktop's binding of the quick entry shortcut changed (Wayland sessions). */
  'desktop-shortcut-changed': DesktopShortcutBinding;
  /** Complete was chosen on a reminder's notification. */
  'reminder-complete': { taskId: string };
}

export type PageEventName = keyof PageEvents;
