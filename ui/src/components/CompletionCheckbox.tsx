import { Check, Inbox, Snowflake } from 'lucide-react';
import type { KeyboardEvent, MouseEvent } from 'react';
import type { TaskStatus } from '../platform';
import { useText } from '../text/use-text';
import { taskStatusColor } from '../text/statuses';

interface CompletionCheckboxProps {
  status: TaskStatus;
  onToggle: () => void;
  /** 16 px in rows and cards, 20 px in the detail panel. */
  size?: 'default' | 'large';
  /** Lists take Space themselves, so their boxes stay out of the tab order. */
  tabIndex?: number;
}

// Only done fills its box: a filled box reads as finished, so blocked and dropped keep
// outlines of their own (a bar, a dashed edge) that cannot pass for a check or a cross.
const FILLED: Partial<Record<TaskStatus, string>> = {
  done: 'var(--accent)',
};

/** The box that completes a task; its look follows the status. */
export function CompletionCheckbox({
  status,
  onToggle,
  size = 'default',
  tabIndex,
}: CompletionCheckboxProps) {
  const t = useText();
  const done = status === 'done';
  const pixels = size === 'large' ? 20 : 16;
  const glyph = size === 'large' ? 13 : 11;
  const fill = FILLED[status];
  const ring = fill ?? (status === 'ready' ? 'var(--border-strong)' : taskStatusColor(status));

  const toggle = (event: MouseEvent | KeyboardEvent) => {
    event.stopPropagation();
    event.preventDefault();
    onToggle();
  };

  return (
    <button
      type="button"
      role="checkbox"
      aria-checked={done}
      aria-label={t(done ? 'task.markIncomplete' : 'task.markComplete')}
      data-testid="completion-checkbox"
      data-status={status}
      tabIndex={tabIndex}
      onClick={toggle}
      onDoubleClick={(event) => event.stopPropagation()}
      onKeyDown={(event) => {
        if (event.key === 'Enter' || event.key === ' ') toggle(event);
      }}
      className="group/box relative inline-flex shrink-0 items-center justify-center rounded-[4px] border-[1.5px] transition-colors"
      style={{
        width: pixels,
        height: pixels,
        borderColor: ring,
        borderStyle: status === 'dropped' ? 'dashed' : 'solid',
        background: fill ?? 'transparent',
      }}
    >
      <BoxGlyph status={status} size={glyph} />
    </button>
  );
}

function BoxGlyph({ status, size }: { status: TaskStatus; size: number }) {
  const color = taskStatusColor(status);
  switch (status) {
    case 'done':
      return <Check size={size} strokeWidth={3} color="#fff" />;
    case 'blocked':
      return (
        <span
          className="block rounded-full"
          style={{ width: size * 0.7, height: 2, background: color }}
        />
      );
    case 'dropped':
      return null;
    case 'in-progress':
      return (
        <span
          className="block rounded-[1.5px]"
          style={{ width: size * 0.55, height: size * 0.55, background: color }}
        />
      );
    case 'icebox':
      return <Snowflake size={size * 0.75} strokeWidth={2.5} color={color} />;
    case 'inbox':
      return <Inbox size={size * 0.75} strokeWidth={2.5} color={color} opacity={0.8} />;
    case 'ready':
      return (
        <Check
          size={size}
          strokeWidth={3}
          className="text-faint opacity-0 transition-opacity group-hover/box:opacity-70"
        />
      );
    default:
      return null;
  }
}
