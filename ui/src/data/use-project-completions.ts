import { useQuery } from '@tanstack/react-query';
import { completionByProjectTitle } from './selectors';
import { tasksQuery } from './vault-queries';

const NONE: Readonly<Record<string, number>> = Object.freeze(Object.create(null));

/**
 * Completion percents by project title. Computed once per change of the task list, and the
 * same object while the percents stay the same, so typing a title re-renders no reader.
 */
export function useProjectCompletions(): Readonly<Record<string, number>> {
  return useQuery({ ...tasksQuery, select: completionByProjectTitle }).data ?? NONE;
}
