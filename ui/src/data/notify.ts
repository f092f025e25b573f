import { toast } from 'sonner';

export type NotificationType = 'success' | 'error' | 'warning' | 'info';

export interface NotifyOptions {
  type?: NotificationType;
  /** Milliseconds on screen; the toaster's default (4 seconds) when not given. */
  duration?: number;
}

/** The toast text: the title, or "title: message" when there is a message. */
export const notificationText = (title: string, message?: string) =>
  message ? `${title}: ${message}` : title;

/** Shows an in-window toast; the type picks its icon and colour. */
export function notify(title: string, message?: string, options: NotifyOptions = {}): void {
  const text = notificationText(title, message);
  const show = toast[options.type ?? 'info'];
  show(text, options.duration === undefined ? undefined : { duration: options.duration });
}

export const notifications = {
  success: (title: string, message?: string) => notify(title, message, { type: 'success' }),
  error: (title: string, message?: string) => notify(title, message, { type: 'error' }),
  info: (title: string, message?: string) => notify(title, message, { type: 'info' }),
  warning: (title: string, message?: string) => notify(title, message, { type: 'warning' }),
};
