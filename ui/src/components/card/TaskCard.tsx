import { CalendarDays, Flag, Hourglass } from 'lucide-react';
import { useState, type KeyboardEvent, type MouseEvent, type Ref } from 'react';
import type { Task, TaskStatus } from '../../platform';
import { useText } from '../../text/use-text';
import { isOverdueDate } from '../../rules/dates';
import { isFinishedTask } from '../../rules/membership';
import { CompletionCheckbox } from '../CompletionCheckbox';
import { ConflictMark } from '../ConflictMark';
import { RepeatMark } from '../RepeatMark';
import { CardDateChip } from './CardDateChip';
import { CardTitleEditor } from './CardTitleEditor';
import { StatusPicker } from './StatusPicker';

export type CardVariant = 'default' | 'overdue' | 'deferred' | 'done';
export type CardSize = 'default' | 'compact';

export interface TaskCardProps {
  task: Task;
  variant?: CardVariant;
  size?: CardSize;
  projectName?: string | null;
  areaName?: string | null;
  /** Opens the task in the detail panel. */
  onClick?: (task: Task) => void;
  onProjectClick?: (task: Task) => void;
  onAreaClick?: (task: Task) => void;
  onStatusChange?: (taskId: string, status: TaskStatus) => void;
  onTitleChange?: (taskId: string, title: string) => void;
  /** A YYYY-MM-DD day, or "" to remove the field. */
  onScheduledChange?: (taskId: string, value: string) => void;
  onDueChange?: (taskId: string, value: string) => void;
  /** The compact card's completion box toggles through this. */
  onToggleComplete?: (task: Task) => void;
  onContextMenu?: (task: Task, event: MouseEvent) => void;
  /** Start in title editing (a card the board has just created). */
  autoFocusEdit?: boolean;
  /** Title editing ended, saved or not. */
  onEditEnd?: (taskId: string) => void;
  /** Keys the card does not use itself (the board's moves). */
  onKeyDown?: (event: KeyboardEvent<HTMLDivElement>) => void;
  cardRef?: Ref<HTMLDivElement>;
  /** A floating copy under the pointer: no handlers, no focus. */
  overlay?: boolean;
}

const VARIANT_LOOK: Record<CardVariant, string> = {
  default: 'border-[var(--card-border)] bg-[var(--card-bg)]',
  overdue: 'border-[var(--card-overdue-border)] bg-[var(--card-overdue-bg)]',
  deferred: 'border-dashed border-[var(--card-deferred-border)] bg-[var(--card-deferred-bg)]',
  done: 'border-[var(--card-done-border)] bg-[var(--card-done-bg)]',
};

/** A task on a board or a calendar. */
export function TaskCard(props: TaskCardProps) {
  const t = useText();
  const {
    task,
    variant = 'default',
    size = 'default',
    onClick,
    onTitleChange,
    onContextMenu,
    autoFocusEdit = false,
    onEditEnd,
    onKeyDown,
    cardRef,
    overlay = false,
  } = props;
  const [editing, setEditing] = useState(autoFocusEdit && Boolean(onTitleChange));
  const finished = isFinishedTask(task);
  const title = task.title.trim() === '' ? t('task.untitled') : task.title;

  const handleKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.target !== event.currentTarget) return;
    if (event.key === 'Enter' && onClick) {
      event.preventDefault();
      onClick(task);
    } else if (event.key === 'F2' && onTitleChange) {
      event.preventDefault();
      setEditing(true);
    } else {
      onKeyDown?.(event);
    }
  };

  return (
    <div
      ref={cardRef}
      role="group"
      aria-label={title}
      aria-roledescription={t('card.roleDescription')}
      aria-keyshortcuts={overlay ? undefined : 'Enter F2'}
      tabIndex={overlay ? -1 : 0}
      data-testid="task-card"
      data-task-id={task.id}
      data-variant={variant}
      data-size={size}
      onClick={() => onClick?.(task)}
      onDoubleClick={(event) => {
        if (!onTitleChange) return;
        event.stopPropagation();
        setEditing(true);
      }}
      onContextMenu={(event) => {
        if (!onContextMenu) return;
        event.preventDefault();
        onContextMenu(task, event);
      }}
      onKeyDown={overlay ? undefined : handleKeyDown}
      className={`task-card group/card rounded-lg border text-left shadow-[var(--card-shadow)] transition-colors outline-offset-1 hover:border-[var(--border-strong)] focus-visible:outline-2 ${VARIANT_LOOK[variant]} ${size === 'compact' ? 'flex h-7 items-center gap-1.5 px-2' : 'flex min-w-0 flex-col gap-1.5 px-2.5 py-2'}`}
    >
      {size === 'compact' ? (
        <>
          {props.onToggleComplete && (
            <CompletionCheckbox
              status={task.status}
              onToggle={() => props.onToggleComplete?.(task)}
            />
          )}
          <span
            data-testid="card-title"
            className={`min-w-0 flex-1 truncate text-xs ${finished ? 'text-faint line-through' : 'text-fg'}`}
          >
            {title}
          </span>
          <ConflictMark conflicts={task.conflicts} size={12} />
          <RepeatMark task={task} />
        </>
      ) : (
        <>
          {editing && onTitleChange ? (
            <CardTitleEditor
              title={task.title}
              onSave={(next) => onTitleChange(task.id, next)}
              onDone={() => {
                setEditing(false);
                onEditEnd?.(task.id);
              }}
            />
          ) : (
            <div className="flex items-start gap-1.5">
              {variant === 'deferred' && (
                <Hourglass size={13} strokeWidth={2} className="mt-[3px] shrink-0 text-faint" />
              )}
              <span
                data-testid="card-title"
                className={`task-card-title min-w-0 text-[13px] leading-[1.35] font-medium [overflow-wrap:anywhere] ${finished ? 'text-muted line-through' : task.title.trim() === '' ? 'text-faint italic' : 'text-fg'}`}
              >
                {title}
              </span>
              <ConflictMark conflicts={task.conflicts} />
              <RepeatMark task={task} />
            </div>
          )}
          <CardMeta {...props} finished={finished} />
        </>
      )}
    </div>
  );
}

function CardMeta({
  task,
  finished,
  projectName,
  areaName,
  onProjectClick,
  onAreaClick,
  onStatusChange,
  onScheduledChange,
  onDueChange,
}: TaskCardProps & { finished: boolean }) {
  const t = useText();
  const overdue = task.due !== null && !finished && isOverdueDate(task.due);
  const contextName = projectName ?? areaName ?? null;
  const openContext =
    projectName && onProjectClick
      ? onProjectClick
      : !projectName && areaName
        ? onAreaClick
        : undefined;
  return (
    <div
      data-testid="card-meta"
      data-finished={finished || undefined}
      className="task-card-meta flex min-w-0 flex-wrap items-center gap-x-1.5 gap-y-1"
    >
      <StatusPicker
        status={task.status}
        {...(onStatusChange
          ? { onChange: (status: TaskStatus) => onStatusChange(task.id, status) }
          : {})}
      />
      <CardDateChip
        icon={CalendarDays}
        value={task.scheduled}
        placeholder={t('dateChip.scheduled')}
        color="var(--fg-muted)"
        testId="card-scheduled"
        {...(onScheduledChange
          ? { onChange: (value: string) => onScheduledChange(task.id, value) }
          : {})}
      />
      <CardDateChip
        icon={Flag}
        value={task.due}
        placeholder={t('dateChip.due')}
        color={overdue ? 'var(--danger)' : 'var(--due)'}
        testId="card-due"
        {...(onDueChange ? { onChange: (value: string) => onDueChange(task.id, value) } : {})}
      />
      {contextName &&
        (openContext ? (
          <button
            type="button"
            data-testid="card-context"
            onClick={(event) => {
              event.stopPropagation();
              openContext(task);
            }}
            onPointerDown={(event) => event.stopPropagation()}
            className="max-w-full min-w-0 truncate rounded px-0.5 text-[11px] text-muted hover:text-fg hover:underline"
          >
            {contextName}
          </button>
        ) : (
          <span data-testid="card-context" className="min-w-0 truncate text-[11px] text-muted">
            {contextName}
          </span>
        ))}
    </div>
  );
}
