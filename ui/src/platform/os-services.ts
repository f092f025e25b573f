import { invoke } from './bridge';
import type { Json } from './records';

export type OsPlatform = 'linux' | 'windows' | 'macos';
export type MessageKind = 'info' | 'warning' | 'error';
export type LogLevel = 'trace' | 'debug' | 'info' | 'warn' | 'error';

/**
 * Who holds the quick entry shortcut. On X11 the program grabs its keys itself; in a Wayland
 * session the desktop does, through one of three methods.
 */
export type DesktopShortcutBinding =
  | { session: 'x11' }
  | {
      session: 'wayland';
      method: 'gnome' | 'portal' | 'manual';
      /** GNOME's list holds the shortcut, or the portal bound it. */
      bound: boolean;
      /** The desktop is asking the user to confirm a portal binding. */
      pending: boolean;
      /** The command that toggles the quick entry window, for binding by hand. */
      command: string;
      error: string | null;
    };

export const desktopShortcuts = {
  binding: () => invoke<DesktopShortcutBinding>('plugin:shortcuts|desktop_binding'),
  addToGnome: () => invoke<DesktopShortcutBinding>('plugin:shortcuts|add_to_gnome'),
  removeFromGnome: () => invoke<DesktopShortcutBinding>('plugin:shortcuts|remove_from_gnome'),
  /** Starts the binding; the outcome arrives as the `desktop-shortcut-changed` event. */
  bindThroughPortal: () => invoke<DesktopShortcutBinding>('plugin:shortcuts|bind_portal'),
};

export const clipboard = {
  writeText: (text: string) => invoke<null>('plugin:clipboard|write_text', { text }),
};

export const opener = {
  /** The shell opens http, https, mailto and obsidian addresses only. */
  openUrl: (url: string) => invoke<null>('plugin:opener|open_url', { url }),
  openPath: (path: string) => invoke<null>('plugin:opener|open_path', { path }),
  revealItemInDir: (path: string) => invoke<null>('plugin:opener|reveal_item_in_dir', { path }),
};

/**
 * The address a page loads a remote image from once the user chose to see it. Pages served by
 * the shell may load no remote image directly (their content policy), so the shell fetches it
 * under the page's own origin; the development server's pages load it as it is.
 */
export function remoteImageAddress(src: string): string {
  if (window.location.protocol !== 'pellix-app:') return src;
  return `/remote-image?src=${encodeURIComponent(src)}`;
}

export const dialog = {
  /** Resolves with the chosen folder, or null when the user cancelled. */
  openFolder: (options: { title?: string; defaultPath?: string } = {}) =>
    invoke<string | null>('plugin:dialog|open_folder', options),
  message: (message: string, options: { title?: string; kind?: MessageKind } = {}) =>
    invoke<null>('plugin:dialog|message', { message, ...options }),
  ask: (message: string, title?: string) =>
    invoke<boolean>('plugin:dialog|ask', title === undefined ? { message } : { message, title }),
  confirm: (message: string, title?: string) =>
    invoke<boolean>(
      'plugin:dialog|confirm',
      title === undefined ? { message } : { message, title },
    ),
};

export const os = {
  platform: () => invoke<OsPlatform>('plugin:os|platform'),
  /** BCP 47 text, or null when the system does not say. */
  locale: () => invoke<string | null>('plugin:os|locale'),
};

export const processControl = {
  exit: (code?: number) => invoke<null>('plugin:process|exit', code === undefined ? {} : { code }),
  restart: () => invoke<null>('plugin:process|restart'),
  /** Loads the calling window's page afresh (all page state starts over). */
  reloadPage: () => invoke<null>('plugin:process|reload_page'),
};

export const appInfo = {
  name: () => invoke<string>('plugin:app|name'),
  version: () => invoke<string>('plugin:app|version'),
  identifier: () => invoke<string>('plugin:app|identifier'),
};

export const shellLog = {
  log: (level: LogLevel, message: string, context?: Json) =>
    invoke<null>(
      'plugin:log|log',
      context === undefined ? { level, message } : { level, message, context },
    ),
};

export const notification = {
  isPermissionGranted: () => invoke<boolean>('plugin:notification|is_permission_granted'),
  requestPermission: () => invoke<'granted' | 'denied'>('plugin:notification|request_permission'),
  notify: (title: string, body?: string) =>
    invoke<null>('plugin:notification|notify', body === undefined ? { title } : { title, body }),
  /** Starts the reminders' notifications, with the labels of their Open and Complete buttons. */
  startReminders: (labels: { open: string; complete: string }) =>
    invoke<null>('plugin:notification|start_reminders', labels),
};

export const deepLink = {
  /** The links the program was started with; the shell hands them out once. */
  getCurrent: () => invoke<string[] | null>('plugin:deep_link|get_current'),
  /** Tells the shell the page listens: links it held back arrive now, in order. */
  listening: () => invoke<null>('plugin:deep_link|listening'),
};
