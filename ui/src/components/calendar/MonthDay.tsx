import { useDroppable } from '@dnd-kit/core';
import { memo } from 'react';
import type { Task } from '../../platform';
import { calendarVariant } from '../../rules/calendar-days';
import { parseLocalDate } from '../../rules/dates';
import { dragIds, type DragData } from '../../rules/drag-ids';
import { TaskCard } from '../card/TaskCard';
import { CalendarCard } from './CalendarCard';
import { DayAddButton } from './DayAddButton';
import { OccurrenceCard } from './OccurrenceCard';
import type { CalendarCardActions } from './use-calendar';

interface MonthDayProps {
  day: string;
  inMonth: boolean;
  /** Today as YYYY-MM-DD. */
  today: string;
  /** The day's tasks in its order; the same array while they stay the same. */
  tasks: readonly Task[];
  /** The repeating tasks that come back on this day: faint cards after the day's own. */
  occurrences: readonly Task[];
  /** A card is being dragged somewhere on the grid. */
  dragging: boolean;
  /** The card of this day being dragged, if any. */
  draggedId: string | null;
  /** The dragged card would land on this day. */
  dropping: boolean;
  onAdd: (day: string) => void;
  card: CalendarCardActions;
}

/**
 * One cell of the month grid: the day number, "+", and the day's compact cards. Drawn again
 * only when its own props change, so a drag or an edit redraws the days it touches.
 */
export const MonthDay = memo(function MonthDay({
  day,
  inMonth,
  today,
  tasks,
  occurrences,
  dragging,
  draggedId,
  dropping,
  onAdd,
  card,
}: MonthDayProps) {
  const date = parseLocalDate(day)!;
  const data: DragData = { type: 'day', date: day };
  const { setNodeRef } = useDroppable({ id: dragIds.day(day), data });
  const weekend = date.getDay() === 0 || date.getDay() === 6;
  return (
    <div
      ref={setNodeRef}
      role="gridcell"
      data-testid="month-day"
      data-date={day}
      data-outside={!inMonth || undefined}
      data-drop={dropping || undefined}
      className={`flex min-h-[7.5rem] min-w-0 flex-col gap-1 border-r border-b border-line p-1 last:border-r-0 data-[drop]:bg-selected ${weekend || !inMonth ? 'bg-subtle' : ''}`}
    >
      <div className="group/head flex h-6 shrink-0 items-center justify-between">
        <DayAddButton
          day={day}
          onAdd={onAdd}
          className="h-6 w-6 opacity-0 group-hover/head:opacity-100 focus-visible:opacity-100"
        />
        <span
          data-testid="day-number"
          data-today={day === today || undefined}
          className={`inline-flex h-6 min-w-6 items-center justify-center rounded-full px-1 text-[12px] font-medium tabular-nums data-[today]:bg-accent data-[today]:font-semibold data-[today]:text-accent-fg ${inMonth ? 'text-fg' : 'text-faint'}`}
        >
          {date.getDate()}
        </span>
      </div>
      <div className="flex min-w-0 flex-col gap-0.5">
        {tasks.map((task) => (
          <MonthCard
            key={task.id}
            task={task}
            day={day}
            today={today}
            dragging={task.id === draggedId}
            card={card}
          />
        ))}
        {occurrences.map((task) => (
          <OccurrenceCard key={task.id} task={task} day={day} size="compact" onOpen={card.open} />
        ))}
      </div>
      {/* Always there, so that a drag starting does not move the days under the pointer. */}
      <div
        data-dragging={dragging || undefined}
        data-drop={dropping || undefined}
        className="min-h-5 flex-1 rounded-md border border-dashed border-transparent data-[dragging]:border-line data-[drop]:border-accent"
      />
    </div>
  );
});

interface MonthCardProps {
  task: Task;
  day: string;
  today: string;
  dragging: boolean;
  card: CalendarCardActions;
}

const MonthCard = memo(function MonthCard({ task, day, today, dragging, card }: MonthCardProps) {
  return (
    <CalendarCard taskId={task.id} date={day} dragging={dragging}>
      <TaskCard
        task={task}
        size="compact"
        variant={calendarVariant(task, parseLocalDate(today)!)}
        onClick={card.open}
        onToggleComplete={card.toggle}
      />
    </CalendarCard>
  );
});
