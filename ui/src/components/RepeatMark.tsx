import { Repeat } from 'lucide-react';
import type { Task } from '../platform';
import { useRecurrenceDescription } from '../data/recurrence-queries';
import { isRepeatingTask, recurrenceWords } from '../rules/recurrence';
import { useText } from '../text/use-text';

/** The small mark of a repeating task on rows and cards; its name is the rule in words. */
export function RepeatMark({ task }: { task: Task }) {
  if (!isRepeatingTask(task) || task.recurrence === null) return null;
  return <RuleMark rule={task.recurrence} fromCompletion={task.recurrenceFrom === 'completion'} />;
}

function RuleMark({ rule, fromCompletion }: { rule: string; fromCompletion: boolean }) {
  const t = useText();
  const { data } = useRecurrenceDescription(rule);
  const words = data?.parts ? recurrenceWords(data.parts, fromCompletion) : rule;
  const label = t('repeat.mark', { rule: words });
  return (
    <span
      role="img"
      aria-label={label}
      title={label}
      data-testid="repeat-mark"
      className="inline-flex shrink-0 items-center text-muted"
    >
      <Repeat size={12} strokeWidth={2.25} aria-hidden />
    </span>
  );
}
