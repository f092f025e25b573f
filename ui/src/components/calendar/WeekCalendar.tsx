import { addDays } from 'date-fns';
import { useCallback, useMemo, useState } from 'react';
import { useText } from '../../text/use-text';
import type { Task } from '../../platform';
import { calendarVariant, weekDays } from '../../rules/calendar-days';
import { parseLocalDate, todayText } from '../../rules/dates';
import { monthYearLabel } from '../../text/dates';
import { TaskCard } from '../card/TaskCard';
import { useNarrowerThan } from '../use-narrower-than';
import { CalendarDnd } from './CalendarDnd';
import { CalendarHeader } from './CalendarHeader';
import { useCalendar } from './use-calendar';
import { WeekDay } from './WeekDay';

const NO_TASKS: readonly Task[] = [];

/** Below this width a day column shows its cards' titles alone. */
const NARROW_DAY = 120;

/** Seven day columns, Monday to Sunday, from the current week; cards drag between days. */
export function WeekCalendar() {
  const t = useText();
  const [anchor, setAnchor] = useState(() => new Date());
  const days = useMemo(() => weekDays(anchor), [anchor]);
  const model = useCalendar(days);
  const { createOn } = model;
  const dayWidth = useNarrowerThan<HTMLDivElement>(7 * NARROW_DAY);
  const onAdd = useCallback((day: string) => void createOn(day), [createOn]);
  const now = new Date();
  const today = todayText(now);
  return (
    <div data-testid="week-calendar" className="flex min-h-0 w-full min-w-0 flex-1 flex-col">
      <CalendarHeader
        title={monthYearLabel(parseLocalDate(days[0]!)!)}
        previousLabel={t('calendar.previousWeek')}
        nextLabel={t('calendar.nextWeek')}
        onToday={() => setAnchor(new Date())}
        onPrevious={() => setAnchor((date) => addDays(date, -7))}
        onNext={() => setAnchor((date) => addDays(date, 7))}
      />
      <CalendarDnd
        model={model}
        overlay={(task) => (
          <div className="w-[16rem] max-w-[280px] rounded-lg shadow-[var(--shadow)]">
            <TaskCard task={task} variant={calendarVariant(task, now)} overlay />
          </div>
        )}
      >
        <div
          ref={dayWidth.ref}
          role="group"
          aria-label={t('calendar.weekLabel')}
          data-narrow={dayWidth.narrow || undefined}
          // Seven equal columns at any width: titles wrap rather than push a day out of view.
          className="week-grid grid min-h-0 flex-1 grid-cols-7 overflow-x-hidden overflow-y-auto"
        >
          {days.map((day) => (
            <WeekDay
              key={day}
              day={day}
              today={today}
              tasks={model.tasksByDay[day] ?? NO_TASKS}
              due={model.dueByDay[day] ?? NO_TASKS}
              occurrences={model.occurrencesByDay[day] ?? NO_TASKS}
              draggedId={model.drag?.sourceDate === day ? model.drag.taskId : null}
              dropping={model.drag !== null && model.dropDay === day}
              editingId={model.editingId}
              onEditEnd={model.clearEditing}
              onAdd={onAdd}
              contextOf={model.contextOf}
              card={model.card}
            />
          ))}
        </div>
      </CalendarDnd>
    </div>
  );
}
