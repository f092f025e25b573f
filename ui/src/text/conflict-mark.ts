import type { TFunction } from 'i18next';
import type { TaskConflict } from '../platform';

/** "In conflict with a copy from <device or engine>, <date>", to the minute. */
export function conflictMarkText(t: TFunction, conflict: TaskConflict): string {
  return t('conflict.mark', {
    source: conflict.device || conflict.engine,
    date: conflict.date.slice(0, 16),
  });
}
