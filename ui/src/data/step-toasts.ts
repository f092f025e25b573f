import { toast } from 'sonner';
import { translate } from '../text/i18n';
import { requestUndo } from './write-steps';

/** A toast about a change the user just made, with an Undo button for its step. */
export function showStepToast(
  message: string,
  step: string,
  type: 'success' | 'info' = 'success',
): void {
  const action = { label: translate('history.undoAction'), onClick: () => requestUndo(step) };
  if (type === 'success') toast.success(message, { action });
  else toast.message(message, { action });
}
