import { addDays } from 'date-fns';
import { useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { calendarVariant, weekDays } from '../../rules/calendar-days';
import { parseLocalDate, todayText } from '../../rules/dates';
import { monthYearLabel } from '../../text/dates';
import { TaskCard } from '../card/TaskCard';
import { CalendarDnd } from './CalendarDnd';
import { CalendarHeader } from './CalendarHeader';
import { useCalendar } from './use-calendar';
import { WeekDay } from './WeekDay';

/** Seven day columns, Monday to Sunday, from the current week; cards drag between days. */
export function WeekCalendar() {
  const { t } = useTranslation();
  const [anchor, setAnchor] = useState(() => new Date());
  const days = useMemo(() => weekDays(anchor), [anchor]);
  const model = useCalendar(days);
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
          role="group"
          aria-label={t('calendar.weekLabel')}
          className="grid min-h-0 flex-1 grid-cols-[repeat(7,minmax(8.5rem,1fr))] overflow-auto"
        >
          {days.map((day) => (
            <WeekDay key={day} day={day} today={today} model={model} now={now} />
          ))}
        </div>
      </CalendarDnd>
    </div>
  );
}
