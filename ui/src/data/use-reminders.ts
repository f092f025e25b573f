import { useEffect } from 'react';
import { listen, notification, shellLog } from '../platform';
import { translate } from '../text/i18n';
import { useUpdateTask } from './use-writes';

/**
 * Starts the reminders' notifications with their button labels, and completes a task when
 * Complete is chosen on one: as the box does, so a repeating task moves on to its next date.
 */
export function useReminders(): void {
  const { mutate } = useUpdateTask();
  useEffect(() => {
    notification
      .startReminders({ open: translate('remind.open'), complete: translate('remind.complete') })
      .catch((error: unknown) =>
        shellLog.log('warn', `Reminders did not start: ${String(error)}`).catch(() => undefined),
      );
  }, []);
  useEffect(
    () => listen('reminder-complete', ({ taskId }) => mutate({ id: taskId, status: 'done' })),
    [mutate],
  );
}
