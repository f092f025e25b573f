import { useDroppable } from '@dnd-kit/core';
import { Flag } from 'lucide-react';
import { memo } from 'react';
import { useText } from '../../text/use-text';
import type { Area, Project, Task } from '../../platform';
import type { DragData } from '../../rules/drag-ids';
import { calendarVariant } from '../../rules/calendar-days';
import { parseLocalDate } from '../../rules/dates';
import { shortDayName } from '../../text/dates';
import { dragIds } from '../../rules/drag-ids';
import { TaskCard } from '../card/TaskCard';
import { CalendarCard } from './CalendarCard';
import { DayAddButton } from './DayAddButton';
import { OccurrenceCard } from './OccurrenceCard';
import type { CalendarCardActions } from './use-calendar';

interface WeekDayProps {
  day: string;
  /** Today as YYYY-MM-DD. */
  today: string;
  /** The day's tasks in its order; the same array while they stay the same. */
  tasks: readonly Task[];
  /** The open tasks due that day. */
  due: readonly Task[];
  /** The repeating tasks that come back on this day: faint cards after the day's own. */
  occurrences: readonly Task[];
  /** The card of this day being dragged, if any. */
  draggedId: string | null;
  /** The dragged card would land on this day. */
  dropping: boolean;
  /** The card just made with "+", whose title field opens. */
  editingId: string | null;
  onEditEnd: () => void;
  onAdd: (day: string) => void;
  contextOf: (task: Task) => { project: Project | undefined; area: Area | undefined };
  card: CalendarCardActions;
}

/**
 * One day of the week calendar: its cards, room to drop, "+", and what falls due. Drawn
 * again only when its own props change.
 */
export const WeekDay = memo(function WeekDay({
  day,
  today,
  tasks,
  due,
  occurrences,
  draggedId,
  dropping,
  editingId,
  onEditEnd,
  onAdd,
  contextOf,
  card,
}: WeekDayProps) {
  const t = useText();
  const date = parseLocalDate(day)!;
  const data: DragData = { type: 'day', date: day };
  const { setNodeRef } = useDroppable({ id: dragIds.day(day), data });
  const weekend = date.getDay() === 0 || date.getDay() === 6;
  const isToday = day === today;
  const now = parseLocalDate(today)!;
  return (
    <section
      ref={setNodeRef}
      aria-label={`${shortDayName(date)} ${date.getDate()}`}
      data-testid="week-day"
      data-date={day}
      data-drop={dropping || undefined}
      className={`flex min-w-0 flex-col border-r border-line last:border-r-0 ${weekend ? 'bg-subtle' : 'bg-app'}`}
    >
      <header
        className={`sticky top-0 z-10 flex h-9 shrink-0 items-center justify-between border-b border-line px-2.5 ${weekend ? 'bg-subtle' : 'bg-app'}`}
      >
        <span className="text-[11px] font-semibold tracking-[0.06em] text-muted uppercase">
          {shortDayName(date)}
        </span>
        <span
          data-testid="day-number"
          data-today={isToday || undefined}
          className="inline-flex h-6 min-w-6 items-center justify-center rounded-full px-1 text-[12.5px] font-semibold tabular-nums text-fg data-[today]:bg-accent data-[today]:text-accent-fg"
        >
          {date.getDate()}
        </span>
      </header>
      <div className="week-day-cards flex flex-1 flex-col gap-1.5 p-1.5">
        {tasks.map((task) => {
          const { project, area } = contextOf(task);
          return (
            <CalendarCard
              key={task.id}
              taskId={task.id}
              date={day}
              dragging={task.id === draggedId}
            >
              <TaskCard
                task={task}
                variant={calendarVariant(task, now)}
                projectName={project?.title ?? null}
                areaName={area?.title ?? null}
                onClick={card.open}
                onProjectClick={project ? () => card.openProject(project) : undefined}
                onAreaClick={area ? () => card.openArea(area) : undefined}
                onStatusChange={card.status}
                onTitleChange={card.title}
                onScheduledChange={card.scheduled}
                onDueChange={card.due}
                autoFocusEdit={task.id === editingId}
                onEditEnd={onEditEnd}
              />
            </CalendarCard>
          );
        })}
        {occurrences.map((task) => (
          <OccurrenceCard key={task.id} task={task} day={day} size="default" onOpen={card.open} />
        ))}
        <div
          data-testid="day-drop-area"
          data-drop={dropping || undefined}
          className="min-h-12 flex-1 rounded-lg border border-dashed border-line transition-colors data-[drop]:border-accent data-[drop]:bg-selected"
        />
        <DayAddButton day={day} onAdd={onAdd} className="h-7 w-full" />
      </div>
      {due.length > 0 && (
        <div
          data-testid="due-strip"
          aria-label={t('calendar.dueTasks')}
          className="flex shrink-0 flex-col gap-0.5 border-t border-line px-2 py-1.5"
        >
          {due.map((task) => (
            <button
              key={task.id}
              type="button"
              data-testid="due-link"
              onClick={() => card.open(task)}
              title={task.title}
              className="flex min-w-0 items-center gap-1 rounded px-1 py-0.5 text-left text-[11.5px] text-[var(--due)] hover:bg-hover"
            >
              <Flag size={11} strokeWidth={2} className="shrink-0" />
              <span className="min-w-0 truncate">{task.title.trim() || t('task.untitled')}</span>
            </button>
          ))}
        </div>
      )}
    </section>
  );
});
