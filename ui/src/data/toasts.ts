import { toast } from 'sonner';

/** Toast placement shared by every page that shows toasts. */
export const TOAST_OPTIONS = {
  position: 'bottom-right',
  duration: 4000,
  visibleToasts: 3,
} as const;

/** "<operation> failed" with the formatted error beneath it. */
export function showFailureToast(operation: string, description: string): void {
  toast.error(`${operation} failed`, { description });
}

/**
 * A write the core refused because another program changed the file since it was read.
 * It is not retried, and it shows no failure toast: the outside text arrives through the
 * watcher, and the edited field offers the choice between both texts.
 */
export class ConflictError extends Error {}

/** Whether a failed operation should be tried once more. */
export function isRetryable(error: unknown): boolean {
  return !(error instanceof ConflictError);
}

/**
 * Reports a failed command: shows the toast and returns the error the operation fails
 * with, carrying the same text.
 */
export function failOperation(operation: string, text: string): Error {
  showFailureToast(operation, text);
  return new Error(text);
}
