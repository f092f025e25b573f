import { ChevronRight, Heading, Plus } from 'lucide-react';
import { useId, useState, type ReactNode } from 'react';
import { useText } from '../text/use-text';
import { DropZone } from './DropZone';
import { IconButton } from './IconButton';

interface TaskSectionProps {
  /** The section's list id; its empty area takes drops under it. */
  id: string;
  title: string;
  icon?: ReactNode;
  /** Tasks only, never headings; shown when above zero. */
  taskCount: number;
  defaultOpen?: boolean;
  onAddHeading?: () => void;
  onAddTask?: () => void;
  /** No tasks and no headings: the body is a drop zone. */
  empty: boolean;
  /** The section's list (a `TaskList` or `SectionItemList`). */
  children?: ReactNode;
}

/** A collapsible titled group of a list view. */
export function TaskSection({
  id,
  title,
  icon,
  taskCount,
  defaultOpen = true,
  onAddHeading,
  onAddTask,
  empty,
  children,
}: TaskSectionProps) {
  const t = useText();
  const [open, setOpen] = useState(defaultOpen);
  const bodyId = useId();
  return (
    <section data-testid="task-section" data-section-id={id} className="mb-4">
      <div
        className="group/section flex h-8 items-center gap-1.5 px-2"
        onClick={() => setOpen((value) => !value)}
      >
        <button
          type="button"
          aria-expanded={open}
          aria-controls={bodyId}
          className="flex min-w-0 flex-1 items-center gap-1.5 rounded-md px-1 py-0.5 text-left"
        >
          <ChevronRight
            size={14}
            className={`shrink-0 text-faint transition-transform ${open ? '[transform:rotate(90deg)]' : ''}`}
          />
          {icon && <span className="shrink-0 text-muted">{icon}</span>}
          <span className="truncate text-[13px] font-semibold">{title}</span>
          {taskCount > 0 && (
            <span data-testid="section-count" className="text-[12px] tabular-nums text-faint">
              {taskCount}
            </span>
          )}
        </button>
        {onAddHeading && (
          <IconButton
            tooltip={t('section.addHeading')}
            label={t('section.heading')}
            onClick={(event) => {
              event.stopPropagation();
              onAddHeading();
            }}
          >
            <Heading size={13} />
          </IconButton>
        )}
        {onAddTask && (
          <IconButton
            tooltip={t('section.addTask')}
            label={t('section.task')}
            onClick={(event) => {
              event.stopPropagation();
              onAddTask();
            }}
          >
            <Plus size={14} />
          </IconButton>
        )}
      </div>
      {open && (
        <div id={bodyId}>{empty ? <DropZone containerId={id} kind="section" /> : children}</div>
      )}
    </section>
  );
}
