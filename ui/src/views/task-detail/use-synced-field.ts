import { useCallback, useEffect, useRef, useState } from 'react';
import { toast } from 'sonner';
import { commands } from '../../data/command-access';
import { useUpdateTask } from '../../data/use-writes';
import { fieldEditStep } from '../../data/write-steps';
import { logger } from '../../system/logger';
import { translate } from '../../text/i18n';
import { FieldSync, sameBodyReadBack } from './field-sync';

export type SyncedField = 'title' | 'body';

interface SyncedFieldOptions {
  taskId: string;
  field: SyncedField;
  /** The field's value in the cache. */
  remote: string;
  /** Puts a text into the field (the outside text, or the user's choice). */
  show: (text: string) => void;
}

/** A recovery document name from the task id: only the characters the store accepts (it adds ".json"). */
function recoveryName(taskId: string, field: SyncedField, now: number): string {
  const id = taskId.replace(/[^a-zA-Z0-9_-]/g, '_').slice(0, 60);
  return `outside-${field}-${id}-${now}`;
}

/**
 * One synced text field of the open task: sends the user's text as task updates and takes
 * outside changes over without losing either side (see `FieldSync`). On a collision the
 * outside text is copied into the recovery store and a toast offers it back.
 */
export function useSyncedField({ taskId, field, remote, show }: SyncedFieldOptions) {
  const update = useUpdateTask();
  // The panel mounts one set of fields per task, so the first value is the loaded text.
  const [sync] = useState(
    () => new FieldSync(remote, field === 'body' ? sameBodyReadBack : undefined),
  );
  const showRef = useRef(show);
  useEffect(() => {
    showRef.current = show;
  });
  const { mutateAsync } = update;
  // The app step the field's writes go under, from entering the field to leaving it.
  const stepRef = useRef<string | null>(null);

  const send = useCallback(
    (text: string) => {
      // The core refuses the write if the file no longer holds the text this edit started
      // from: an outside change it read before this page saw it is not written over.
      const expected = sync.expected;
      sync.sent(text);
      const expectedKey = field === 'title' ? 'expectedTitle' : 'expectedBody';
      stepRef.current ??= fieldEditStep(taskId);
      const step = stepRef.current;
      mutateAsync({ id: taskId, [field]: text, [expectedKey]: expected, step }).then(
        () => sync.confirmed(text),
        () => sync.failed(text),
      );
    },
    [sync, mutateAsync, taskId, field],
  );

  /** The user changed the text (`typed`: at a keystroke, not in a later report). */
  const change = useCallback(
    (text: string, typed = true) => {
      if (sync.edit(text, typed)) send(text);
    },
    [sync, send],
  );
  const touch = useCallback(() => sync.touch(), [sync]);

  useEffect(() => {
    const seen = sync.observe(remote);
    if (seen.kind === 'take') {
      showRef.current(seen.text);
      return;
    }
    if (seen.kind !== 'conflict') return;
    const outside = seen.outside;
    const now = Date.now();
    void commands
      .saveEmergencyData(recoveryName(taskId, field, now), {
        taskId,
        field,
        text: outside,
        savedAt: new Date(now).toISOString(),
      })
      .then((result) => {
        if (result.status === 'error') logger.warn('Keeping the outside text failed', result.error);
      });
    toast(translate(`taskDetail.conflict.${field}`), {
      id: `conflict-${field}-${taskId}`,
      description: translate('taskDetail.conflict.description'),
      duration: Infinity,
      action: {
        label: translate('taskDetail.conflict.useOutside'),
        onClick: () => {
          sync.replace(outside);
          showRef.current(outside);
          send(outside);
        },
      },
      cancel: {
        label: translate('taskDetail.conflict.keepMine'),
        onClick: () => send(sync.keepLocal()),
      },
    });
  }, [sync, remote, taskId, field, send]);

  /** The focus left the field: its next edit is a new step. */
  const leave = useCallback(() => {
    stepRef.current = null;
  }, []);

  return { change, touch, leave };
}
