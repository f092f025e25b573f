import { invoke } from './bridge';

/** Standard items the shell performs itself (edit actions on the page, quitting, ...). */
export type MenuRole =
  | 'undo'
  | 'redo'
  | 'cut'
  | 'copy'
  | 'paste'
  | 'selectAll'
  | 'hide'
  | 'hideOthers'
  | 'showAll'
  | 'quit'
  | 'closeWindow'
  | 'minimize';

export type MenuItem =
  | { id: string; label: string; accelerator?: string; enabled?: boolean; checked?: boolean }
  | { role: MenuRole; label: string; accelerator?: string }
  | { separator: true }
  | { label: string; items: MenuItem[] };

export interface Menu {
  label: string;
  items: MenuItem[];
}

/** The page's look, which the native menus take on (they pop up over the page). */
const appearance = () => (document.documentElement.classList.contains('dark') ? 'dark' : 'light');

export const menus = {
  setAppMenu: (menu: Menu[]) => invoke<null>('plugin:menu|set_app_menu', { menu }),
  /** Pops the application menu up at a point of the window, in CSS pixels. */
  popupAppMenu: (x: number, y: number) =>
    invoke<null>('plugin:menu|popup_app_menu', { x, y, appearance: appearance() }),
  /** Shows a native context menu at the pointer; resolves with the chosen id or null. */
  popup: (items: MenuItem[]) =>
    invoke<string | null>('plugin:menu|popup', { items, appearance: appearance() }),
};
