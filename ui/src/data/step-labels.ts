import type { ProjectUpdate, TaskUpdate } from '../platform';
import type { StepLabel } from './write-steps';

const label = (key: string, title: string | undefined): StepLabel => ({ key, title: title ?? '' });

const given = (value: unknown) => value !== null && value !== undefined;

/** What an update does, in the words of the history: the most telling field it sets. */
export function updateLabel(
  title: string | undefined,
  update: TaskUpdate | ProjectUpdate,
): StepLabel {
  const fields = update as unknown as Record<string, unknown>;
  if (update.status === 'done') return label('complete', title);
  if (given(update.status)) return label('status', title);
  if (given(fields['project']) || given(fields['area'])) return label('move', title);
  if (given(update.title)) return label('rename', title);
  if (['scheduled', 'due', 'deferUntil', 'startDate', 'endDate'].some((f) => given(fields[f])))
    return label('dates', title);
  if (given(update.body)) return label('notes', title);
  return label('edit', title);
}

export const createLabel = (title: string) => label('create', title);
export const deleteLabel = (title: string | undefined) => label('delete', title);
export const renameLabel = (title: string | undefined) => label('rename', title);
export const conflictLabel = (title: string | undefined) => label('resolveConflict', title);
/** A change of stored display orders alone. */
export const REORDER_LABEL: StepLabel = label('reorder', '');
