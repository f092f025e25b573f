import { addMonths } from 'date-fns';
import { useCallback, useMemo, useState } from 'react';
import { useText } from '../../text/use-text';
import type { Task } from '../../platform';
import { calendarVariant, monthWeeks } from '../../rules/calendar-days';
import { todayText } from '../../rules/dates';
import { monthYearLabel } from '../../text/dates';
import { TaskCard } from '../card/TaskCard';
import { CalendarDnd } from './CalendarDnd';
import { CalendarHeader } from './CalendarHeader';
import { MonthDay } from './MonthDay';
import { useCalendar } from './use-calendar';

const WEEKDAY_KEYS = ['mon', 'tue', 'wed', 'thu', 'fri', 'sat', 'sun'] as const;
const NO_TASKS: readonly Task[] = [];

/** The weeks of a month, Monday to Sunday, from the current month; cards drag between days. */
export function MonthCalendar() {
  const t = useText();
  const [month, setMonth] = useState(() => new Date());
  const weeks = useMemo(() => monthWeeks(month), [month]);
  const days = useMemo(() => weeks.flat(), [weeks]);
  const model = useCalendar(days);
  const { createOn } = model;
  const onAdd = useCallback((day: string) => void createOn(day), [createOn]);
  const now = new Date();
  const today = todayText(now);
  const monthPrefix = `${month.getFullYear()}-${String(month.getMonth() + 1).padStart(2, '0')}`;
  return (
    <div data-testid="month-calendar" className="flex min-h-0 w-full min-w-0 flex-1 flex-col">
      <CalendarHeader
        title={monthYearLabel(month)}
        previousLabel={t('calendar.previousMonth')}
        nextLabel={t('calendar.nextMonth')}
        onToday={() => setMonth(new Date())}
        onPrevious={() => setMonth((date) => addMonths(date, -1))}
        onNext={() => setMonth((date) => addMonths(date, 1))}
      />
      <CalendarDnd
        model={model}
        overlay={(task) => (
          <div className="w-[12rem] max-w-[200px] rounded-lg shadow-[var(--shadow)]">
            <TaskCard task={task} size="compact" variant={calendarVariant(task, now)} overlay />
          </div>
        )}
      >
        <div
          role="grid"
          aria-label={t('calendar.monthLabel')}
          className="min-h-0 flex-1 overflow-auto"
        >
          <div
            role="row"
            className="sticky top-0 z-10 grid grid-cols-7 border-b border-line bg-app"
          >
            {WEEKDAY_KEYS.map((key) => (
              <div
                key={key}
                role="columnheader"
                className="px-2 py-1.5 text-[11px] font-semibold tracking-[0.06em] text-muted uppercase"
              >
                {t(`dates.days.${key}`)}
              </div>
            ))}
          </div>
          {weeks.map((week) => (
            // A week out of view is neither styled nor laid out until scrolled to: a month
            // of a busy vault holds hundreds of cards per week.
            <div
              key={week[0]}
              role="row"
              data-testid="month-week"
              className="grid grid-cols-7 [contain-intrinsic-size:auto_30rem] [content-visibility:auto]"
            >
              {week.map((day) => (
                <MonthDay
                  key={day}
                  day={day}
                  inMonth={day.startsWith(monthPrefix)}
                  today={today}
                  tasks={model.tasksByDay[day] ?? NO_TASKS}
                  occurrences={model.occurrencesByDay[day] ?? NO_TASKS}
                  dragging={model.drag !== null}
                  draggedId={model.drag?.sourceDate === day ? model.drag.taskId : null}
                  dropping={model.drag !== null && model.dropDay === day}
                  onAdd={onAdd}
                  card={model.card}
                />
              ))}
            </div>
          ))}
        </div>
      </CalendarDnd>
    </div>
  );
}
