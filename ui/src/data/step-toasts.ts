import { toast } from 'sonner';
import { translate } from '../text/i18n';
import { requestUndo } from './write-steps';

/** How long a toast with an Undo button stays. */
export const UNDO_TOAST_MS = 8000;

/** A toast about a change the user just made, with an Undo button for its step. */
export function showStepToast(
  message: string,
  step: string,
  type: 'success' | 'info' = 'success',
): void {
  const action = { label: translate('history.undoAction'), onClick: () => requestUndo(step) };
  // Twice the usual time on screen: long enough to read it and reach for its button.
  const options = { action, duration: UNDO_TOAST_MS };
  if (type === 'success') toast.success(message, options);
  else toast.message(message, options);
}
