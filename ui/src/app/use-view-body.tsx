import type { ReactNode } from 'react';
import { useNavigationStore } from '../state/navigation-store';
import type { FixedViewId } from '../rules/fixed-views';
import { InboxView } from '../views/inbox/InboxView';
import { TodayView } from '../views/today/TodayView';
import { NoAreaView } from '../views/no-area/NoAreaView';
import { AreaView } from '../views/area/AreaView';
import { ProjectView } from '../views/project/ProjectView';
import { ThisWeekView } from '../views/this-week/ThisWeekView';
import { CalendarView } from '../views/calendar/CalendarView';

/** Each fixed view's body; a view added to the table without one does not compile. */
const FIXED_VIEW_BODIES: Record<FixedViewId, () => ReactNode> = {
  today: () => <TodayView />,
  'this-week': () => <ThisWeekView />,
  inbox: () => <InboxView />,
  calendar: () => <CalendarView />,
};

/** The main view's body for the current selection; undefined where no view exists yet. */
export function useViewBody(): ReactNode | undefined {
  const selection = useNavigationStore((state) => state.selection);
  if (selection.type === 'nav') return FIXED_VIEW_BODIES[selection.id]();
  if (selection.type === 'no-area') return <NoAreaView />;
  if (selection.type === 'project') return <ProjectView projectId={selection.id} />;
  if (selection.type === 'area') return <AreaView areaId={selection.id} />;
  return undefined;
}
