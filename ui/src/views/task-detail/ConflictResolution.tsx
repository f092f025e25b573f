import { useEffect, useState } from 'react';
import { useText } from '../../text/use-text';
import { fetchTaskConflict } from '../../data/task-conflicts';
import { useResolveTaskConflict } from '../../data/use-writes';
import {
  CONFLICT_FIELDS,
  type ConflictField,
  type Task,
  type TaskConflict,
  type TaskConflictDiff,
} from '../../platform';
import { conflictMarkText } from '../../text/conflict-mark';
import { taskStatusLabelKey, isTaskStatus } from '../../text/statuses';

type Loaded =
  | { state: 'loading' }
  | { state: 'failed'; message: string }
  | { state: 'ready'; diff: TaskConflictDiff };

const BUTTON =
  'rounded-md border border-line px-2.5 py-1 text-[12px] hover:bg-hover focus-visible:ring-2 focus-visible:ring-accent focus-visible:outline-none disabled:opacity-50';

/**
 * The detail panel's part for a task in conflict with sync engines' copies: the mark, and
 * for the first copy what it holds that the task does not, field by field and the notes as
 * lines, with a choice per field. Copies are resolved one after another.
 */
export function ConflictResolution({ task }: { task: Task }) {
  const t = useText();
  const first = task.conflicts[0];
  if (!first) return null;
  const orphan = first.copyId === task.id;
  return (
    <section
      aria-label={t('conflict.regionLabel')}
      data-testid="conflict-panel"
      className="mx-4 flex flex-col gap-2 rounded-lg border border-[var(--danger)] p-3 text-[13px]"
    >
      <p data-testid="conflict-text" className="font-medium text-[var(--danger)]">
        {conflictMarkText(t, first)}
      </p>
      {orphan ? (
        <p className="text-[12px] text-muted">{t('conflict.orphan')}</p>
      ) : (
        <>
          {task.conflicts.length > 1 && (
            <p className="text-[12px] text-muted">
              {t('conflict.queue', { index: 1, count: task.conflicts.length })}
            </p>
          )}
          <ConflictChoices key={first.copyId} task={task} conflict={first} />
        </>
      )}
    </section>
  );
}

function ConflictChoices({ task, conflict }: { task: Task; conflict: TaskConflict }) {
  const t = useText();
  const resolve = useResolveTaskConflict();
  const [loaded, setLoaded] = useState<Loaded>({ state: 'loading' });
  const [taken, setTaken] = useState<ReadonlySet<ConflictField>>(new Set());

  // Read again whenever the task's record changes: an edit to either file shows at once.
  useEffect(() => {
    let current = true;
    fetchTaskConflict(task.id, conflict.copyId).then(
      (diff) => current && setLoaded({ state: 'ready', diff }),
      (error: unknown) =>
        current && setLoaded({ state: 'failed', message: String((error as Error).message) }),
    );
    return () => {
      current = false;
    };
  }, [task, conflict.copyId]);

  if (loaded.state === 'loading')
    return <p className="text-[12px] text-muted">{t('conflict.loading')}</p>;
  if (loaded.state === 'failed')
    return (
      <p role="alert" className="text-[12px] text-[var(--danger)]">
        {t('conflict.loadFailed', { message: loaded.message })}
      </p>
    );

  const { diff } = loaded;
  const fields: ConflictField[] = [
    ...diff.fields.map((field) => field.field),
    ...(diff.body.length > 0 ? (['body'] as const) : []),
  ];
  const choose = (field: ConflictField, fromCopy: boolean) =>
    setTaken((previous) => {
      const next = new Set(previous);
      if (fromCopy) next.add(field);
      else next.delete(field);
      return next;
    });
  const send = (take: ConflictField[]) =>
    resolve.mutate({ id: task.id, copyId: conflict.copyId, take });
  const shown = (field: ConflictField, value: string | null) => {
    if (value === null || value === '') return t('conflict.none');
    if (field === 'status' && isTaskStatus(value)) return t(taskStatusLabelKey(value));
    return value;
  };

  return (
    <div className="flex flex-col gap-2">
      {fields.length === 0 && <p className="text-[12px] text-muted">{t('conflict.same')}</p>}
      {diff.fields.map(({ field, original, copy }) => (
        <FieldChoice
          key={field}
          field={field}
          original={shown(field, original)}
          copy={shown(field, copy)}
          fromCopy={taken.has(field)}
          onChoose={(fromCopy) => choose(field, fromCopy)}
        />
      ))}
      {diff.body.length > 0 && (
        <FieldChoice
          field="body"
          original={<BodyDiff lines={diff.body} />}
          fromCopy={taken.has('body')}
          onChoose={(fromCopy) => choose('body', fromCopy)}
        />
      )}
      <p className="text-[11px] text-faint">{t('conflict.hint')}</p>
      <div className="flex flex-wrap gap-1.5">
        <button
          type="button"
          data-testid="conflict-apply"
          className={`${BUTTON} border-accent font-medium`}
          disabled={resolve.isPending}
          onClick={() => send(CONFLICT_FIELDS.filter((field) => taken.has(field)))}
        >
          {t('conflict.apply')}
        </button>
        <button
          type="button"
          data-testid="conflict-keep-original"
          className={BUTTON}
          disabled={resolve.isPending}
          onClick={() => send([])}
        >
          {t('conflict.keepOriginal')}
        </button>
        <button
          type="button"
          data-testid="conflict-keep-copy"
          className={BUTTON}
          disabled={resolve.isPending}
          onClick={() => send([...CONFLICT_FIELDS])}
        >
          {t('conflict.keepCopy')}
        </button>
      </div>
    </div>
  );
}

interface FieldChoiceProps {
  field: ConflictField;
  /** Both values side by side; for the notes, the one line diff in `original`. */
  original: React.ReactNode;
  copy?: React.ReactNode;
  fromCopy: boolean;
  onChoose: (fromCopy: boolean) => void;
}

/** One differing field: both values, and a choice of two radio buttons. */
function FieldChoice({ field, original, copy, fromCopy, onChoose }: FieldChoiceProps) {
  const t = useText();
  const label = t(`conflict.field.${field}`);
  const name = `conflict-${field}`;
  return (
    <fieldset data-testid="conflict-field" data-field={field} className="flex flex-col gap-1">
      <legend className="text-[11px] font-semibold tracking-wide text-muted uppercase">
        {label}
      </legend>
      {copy === undefined ? (
        original
      ) : (
        <div className="grid grid-cols-2 gap-2 text-[12px]">
          <div>
            <div className="text-[11px] text-faint">{t('conflict.thisFile')}</div>
            <div data-testid="conflict-original" className="[overflow-wrap:anywhere]">
              {original}
            </div>
          </div>
          <div>
            <div className="text-[11px] text-faint">{t('conflict.theCopy')}</div>
            <div data-testid="conflict-copy" className="[overflow-wrap:anywhere]">
              {copy}
            </div>
          </div>
        </div>
      )}
      <div
        role="radiogroup"
        aria-label={t('conflict.choiceLabel', { field: label })}
        className="flex gap-3 text-[12px]"
      >
        <label className="inline-flex items-center gap-1">
          <input
            type="radio"
            name={name}
            data-testid="conflict-keep-field"
            checked={!fromCopy}
            onChange={() => onChoose(false)}
            className="focus-visible:ring-2 focus-visible:ring-accent"
          />
          {t('conflict.keepThis', { field: label.toLowerCase() })}
        </label>
        <label className="inline-flex items-center gap-1">
          <input
            type="radio"
            name={name}
            data-testid="conflict-take-field"
            checked={fromCopy}
            onChange={() => onChoose(true)}
            className="focus-visible:ring-2 focus-visible:ring-accent"
          />
          {t('conflict.takeCopy', { field: label.toLowerCase() })}
        </label>
      </div>
    </fieldset>
  );
}

/** The notes of both files as one list of lines, marked by the file they are only in. */
function BodyDiff({ lines }: { lines: TaskConflictDiff['body'] }) {
  const t = useText();
  return (
    <ol
      data-testid="conflict-body-diff"
      className="max-h-56 overflow-auto rounded border border-line bg-subtle font-mono text-[11px] leading-[1.5]"
    >
      {lines.map((line, index) => (
        <li
          // Lines repeat; their place in the diff is what tells them apart.
          key={index}
          data-side={line.side}
          className={`px-2 whitespace-pre-wrap [overflow-wrap:anywhere] ${line.side === 'original' ? 'bg-[var(--card-overdue-bg)]' : line.side === 'copy' ? 'bg-selected' : ''}`}
        >
          <span className="sr-only">
            {line.side === 'original'
              ? `${t('conflict.bodyOnlyHere')}: `
              : line.side === 'copy'
                ? `${t('conflict.bodyOnlyCopy')}: `
                : ''}
          </span>
          <span aria-hidden="true">
            {line.side === 'original' ? '− ' : line.side === 'copy' ? '+ ' : '  '}
          </span>
          {line.text}
        </li>
      ))}
    </ol>
  );
}
