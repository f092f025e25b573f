import { MonthCalendar } from '../../components/calendar/MonthCalendar';

/** The Calendar view: the month grid of every placed task. */
export function CalendarView() {
  return <MonthCalendar />;
}
