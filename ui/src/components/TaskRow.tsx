import { memo, type MouseEvent } from 'react';
import { useText } from '../text/use-text';
import type { Task } from '../platform';
import { isFinishedTask } from '../rules/membership';
import { CompletionCheckbox } from './CompletionCheckbox';
import { ConflictMark } from './ConflictMark';
import { RowTitleInput, type EditOutcome } from './RowTitleInput';
import { RepeatMark } from './RepeatMark';
import { TaskMeta } from './TaskMeta';

export interface TaskRowCallbacks {
  onSelect: (taskId: string) => void;
  onStartEdit: (taskId: string) => void;
  /** The edit ended; `confirmed` for Enter or leaving the field, `cancelled` for Escape. */
  onEndEdit: (taskId: string, outcome: EditOutcome) => void;
  onTitleChange: (taskId: string, title: string) => void;
  onStatusToggle: (taskId: string) => void;
  onContextMenu?: (taskId: string, event: MouseEvent) => void;
  /** Runs before an edit ends on Enter or Escape (the list takes focus back). */
  onBeforeEditEnds?: () => void;
}

export interface TaskRowProps extends TaskRowCallbacks {
  task: Task;
  selected: boolean;
  editing: boolean;
  contextName?: string | null;
  showScheduled?: boolean;
  showDue?: boolean;
  /** The element id the list points at as its active row. */
  domId?: string;
}

const landsOn = (event: MouseEvent, selector: string) =>
  (event.target as HTMLElement).closest(selector) !== null;

/**
 * One task on one line: box, title, meta. Callbacks take the task id so a list can hand
 * every row the same functions and a change to one task re-renders only its row.
 */
export const TaskRow = memo(function TaskRow({
  task,
  selected,
  editing,
  contextName,
  showScheduled = true,
  showDue = true,
  domId,
  onSelect,
  onStartEdit,
  onEndEdit,
  onTitleChange,
  onStatusToggle,
  onContextMenu,
  onBeforeEditEnds,
}: TaskRowProps) {
  const t = useText();
  const finished = isFinishedTask(task);
  return (
    <div
      id={domId}
      role="option"
      aria-selected={selected}
      data-testid="task-row"
      data-task-id={task.id}
      data-selected={selected || undefined}
      className="flex h-full items-center gap-2.5 rounded-md px-2.5 data-[selected]:bg-selected [&:not([data-selected])]:hover:bg-hover"
      onClick={(event) => {
        if (!landsOn(event, 'button, input')) onSelect(task.id);
      }}
      onDoubleClick={(event) => {
        if (!landsOn(event, 'button')) onStartEdit(task.id);
      }}
      onContextMenu={(event) => onContextMenu?.(task.id, event)}
    >
      <CompletionCheckbox
        status={task.status}
        tabIndex={-1}
        onToggle={() => onStatusToggle(task.id)}
      />
      {editing ? (
        <RowTitleInput
          title={task.title}
          placeholder={t('task.titlePlaceholder')}
          onBeforeFinish={onBeforeEditEnds}
          onCommit={(title, outcome) => {
            if (title !== null) onTitleChange(task.id, title);
            onEndEdit(task.id, outcome);
          }}
        />
      ) : (
        <span
          data-testid="row-title"
          className={`min-w-0 flex-1 truncate ${finished ? 'text-muted line-through' : ''} ${task.title ? '' : 'text-faint'}`}
        >
          {task.title || t('task.untitled')}
        </span>
      )}
      <ConflictMark conflicts={task.conflicts} />
      <RepeatMark task={task} />
      <TaskMeta
        task={task}
        contextName={contextName}
        showScheduled={showScheduled}
        showDue={showDue}
      />
    </div>
  );
});
