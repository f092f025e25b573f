import { useDroppable } from '@dnd-kit/core';
import { calendarVariant } from '../../rules/calendar-days';
import { parseLocalDate } from '../../rules/dates';
import { dragIds, type DragData } from '../../rules/drag-ids';
import { TaskCard } from '../card/TaskCard';
import { CalendarCard } from './CalendarCard';
import { DayAddButton } from './DayAddButton';
import type { CalendarModel } from './use-calendar';

interface MonthDayProps {
  day: string;
  inMonth: boolean;
  today: string;
  model: CalendarModel;
  now: Date;
}

/** One cell of the month grid: the day number, "+", and the day's compact cards. */
export function MonthDay({ day, inMonth, today, model, now }: MonthDayProps) {
  const date = parseLocalDate(day)!;
  const data: DragData = { type: 'day', date: day };
  const { setNodeRef } = useDroppable({ id: dragIds.day(day), data });
  const weekend = date.getDay() === 0 || date.getDay() === 6;
  const dropping = model.drag !== null && model.dropDay === day;
  const tasks = model.tasksByDay[day] ?? [];
  return (
    <div
      ref={setNodeRef}
      role="gridcell"
      data-testid="month-day"
      data-date={day}
      data-outside={!inMonth || undefined}
      data-drop={dropping || undefined}
      className={`flex min-h-[7.5rem] min-w-0 flex-col gap-1 border-r border-b border-line p-1 last:border-r-0 data-[drop]:bg-selected data-[outside]:opacity-50 ${weekend && inMonth ? 'bg-subtle' : ''}`}
    >
      <div className="group/head flex h-6 shrink-0 items-center justify-between">
        <DayAddButton
          day={day}
          onAdd={(one) => void model.createOn(one)}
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
          <CalendarCard key={task.id} taskId={task.id} date={day}>
            <TaskCard
              task={task}
              size="compact"
              variant={calendarVariant(task, now)}
              onClick={model.card.open}
              onToggleComplete={model.card.toggle}
            />
          </CalendarCard>
        ))}
      </div>
      {/* Always there, so that a drag starting does not move the days under the pointer. */}
      <div
        data-dragging={model.drag !== null || undefined}
        data-drop={dropping || undefined}
        className="min-h-5 flex-1 rounded-md border border-dashed border-transparent data-[dragging]:border-line data-[drop]:border-accent"
      />
    </div>
  );
}
