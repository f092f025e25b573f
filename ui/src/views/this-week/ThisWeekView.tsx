import { WeekCalendar } from '../../components/calendar/WeekCalendar';
import { useViewMode } from '../../state/view-mode-store';
import { ThisWeekBoard } from './ThisWeekBoard';

/** This Week: the seven-day calendar, or the week's tasks on a board. */
export function ThisWeekView() {
  const mode = useViewMode('this-week');
  return mode === 'kanban' ? <ThisWeekBoard /> : <WeekCalendar />;
}
