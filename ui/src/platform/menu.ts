import { invoke } from './bridge';

export type MenuItem =
  | { id: string; label: string; accelerator?: string; enabled?: boolean; checked?: boolean }
  | { separator: true }
  | { label: string; items: MenuItem[] };

export interface Menu {
  label: string;
  items: MenuItem[];
}

export const menus = {
  setAppMenu: (menu: Menu[]) => invoke<null>('plugin:menu|set_app_menu', { menu }),
  /** Shows a native context menu at the pointer; resolves with the chosen id or null. */
  popup: (items: MenuItem[]) => invoke<string | null>('plugin:menu|popup', { items }),
};
