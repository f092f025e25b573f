import { Repeat } from 'lucide-react';
import { Popover } from 'radix-ui';
import { useState } from 'react';
import { useText } from '../../text/use-text';
import { WithTooltip } from '../../components/WithTooltip';
import { useRecurrenceDescription } from '../../data/recurrence-queries';
import type { Task, TaskUpdate } from '../../platform';
import { afterCompletionRule, recurrenceWords, repeatPresets } from '../../rules/recurrence';
import { comesBackLabel } from '../../data/task-completion';
import { parseDateString, todayDateString } from '../../text/dates';

type Unit = 'DAILY' | 'WEEKLY' | 'MONTHLY';

interface RepeatChipProps {
  task: Task;
  send: (update: Omit<TaskUpdate, 'id'>) => void;
}

const ITEM =
  'w-full rounded-md px-2 py-1 text-left text-[13px] hover:bg-hover focus-visible:bg-hover focus-visible:outline-2 aria-checked:font-medium';

/** The Repeat chip: no repeat, the usual rules for the task's day, every N after completion, or a rule typed out. */
export function RepeatChip({ task, send }: RepeatChipProps) {
  const t = useText();
  const [open, setOpen] = useState(false);
  const [custom, setCustom] = useState(task.recurrence ?? '');
  const [count, setCount] = useState(3);
  const [unit, setUnit] = useState<Unit>('DAILY');
  const anchorText = task.scheduled ?? task.due ?? task.deferUntil ?? todayDateString();
  const anchor = parseDateString(anchorText) ?? new Date();
  const current = useRecurrenceDescription(task.recurrence);
  const preview = useRecurrenceDescription(open && custom.trim() ? custom : null, anchorText);
  const fromCompletion = task.recurrenceFrom === 'completion';
  const words = (description: typeof current.data, from: boolean) =>
    description?.parts ? recurrenceWords(description.parts, from) : null;
  const currentWords = task.recurrence
    ? (words(current.data, fromCompletion) ?? task.recurrence)
    : null;
  const label = currentWords ? t('repeat.chip', { rule: currentWords }) : t('repeat.none');

  const choose = (rule: string, from: boolean) => {
    send({ recurrence: rule, recurrenceFrom: from ? 'completion' : '' });
    setOpen(false);
  };

  return (
    <Popover.Root
      open={open}
      onOpenChange={(next) => {
        setOpen(next);
        if (next) setCustom(task.recurrence ?? '');
      }}
    >
      <WithTooltip tooltip={label}>
        <Popover.Trigger asChild>
          <button
            type="button"
            aria-label={label}
            data-testid="detail-repeat"
            className={`inline-flex h-7 items-center gap-1 rounded-md px-1.5 text-xs hover:bg-hover focus-visible:outline-2 ${currentWords ? 'text-fg' : 'text-muted'}`}
          >
            <Repeat size={14} aria-hidden />
            {currentWords && <span className="max-w-[10rem] truncate">{currentWords}</span>}
          </button>
        </Popover.Trigger>
      </WithTooltip>
      <Popover.Portal>
        <Popover.Content
          side="bottom"
          align="end"
          sideOffset={6}
          aria-label={t('repeat.title')}
          className="z-50 flex w-72 flex-col gap-1 rounded-lg border border-line bg-app p-2 text-fg shadow-[var(--shadow)]"
        >
          <div role="radiogroup" aria-label={t('repeat.title')} className="flex flex-col">
            <button
              type="button"
              role="radio"
              aria-checked={!task.recurrence}
              className={ITEM}
              onClick={() => choose('', false)}
            >
              {t('repeat.none')}
            </button>
            {repeatPresets(anchor).map((preset) => (
              <button
                key={preset.id}
                type="button"
                role="radio"
                aria-checked={task.recurrence === preset.rule && !fromCompletion}
                data-testid={`repeat-preset-${preset.id}`}
                className={ITEM}
                onClick={() => choose(preset.rule, false)}
              >
                {t(`repeat.preset.${preset.id}`)}
              </button>
            ))}
          </div>
          <div className="flex items-center gap-1 border-t border-line pt-2 text-[13px]">
            <label className="flex items-center gap-1">
              {t('repeat.every')}
              <input
                type="number"
                min={1}
                value={count}
                aria-label={t('repeat.count')}
                onChange={(event) => setCount(Math.max(1, Number(event.target.value) || 1))}
                className="w-12 rounded border border-line bg-transparent px-1"
              />
            </label>
            <select
              value={unit}
              aria-label={t('repeat.unit')}
              onChange={(event) => setUnit(event.target.value as Unit)}
              className="rounded border border-line bg-app px-1"
            >
              <option value="DAILY">{t('repeat.unit.days')}</option>
              <option value="WEEKLY">{t('repeat.unit.weeks')}</option>
              <option value="MONTHLY">{t('repeat.unit.months')}</option>
            </select>
            <button
              type="button"
              className="ml-auto rounded-md px-2 py-0.5 hover:bg-hover focus-visible:outline-2"
              data-testid="repeat-after-completion"
              onClick={() => choose(afterCompletionRule(count, unit), true)}
            >
              {t('repeat.afterCompletionButton')}
            </button>
          </div>
          <form
            className="flex flex-col gap-1 border-t border-line pt-2"
            onSubmit={(event) => {
              event.preventDefault();
              if (!preview.data?.problem) choose(custom.trim(), false);
            }}
          >
            <label className="text-[12px] text-muted" htmlFor="repeat-custom">
              {t('repeat.custom')}
            </label>
            <input
              id="repeat-custom"
              data-testid="repeat-custom"
              value={custom}
              placeholder="FREQ=WEEKLY;BYDAY=SA"
              onChange={(event) => setCustom(event.target.value)}
              className="rounded border border-line bg-transparent px-1.5 py-0.5 font-mono text-[12px]"
            />
            <p aria-live="polite" data-testid="repeat-preview" className="text-[12px] text-muted">
              {preview.data?.problem
                ? preview.data.problem
                : preview.data && preview.data.next.length > 0
                  ? t('repeat.nextDates', {
                      dates: preview.data.next.map(comesBackLabel).join(', '),
                    })
                  : ''}
            </p>
          </form>
        </Popover.Content>
      </Popover.Portal>
    </Popover.Root>
  );
}
