import type { Task, Theme } from './records';

/** Events a page receives or relays, with their payloads. */
export interface PageEvents {
  /** The revision after the outside change; older cores sent null. */
  'vault-changed': { revision: number } | null;
  'task-created': Task;
  'theme-changed': { theme: Theme };
  'deep-link://new-url': string[];
  'menu-item-clicked': { id: string };
  'updater://progress': { downloaded: number; total: number };
}

export type PageEventName = keyof PageEvents;
