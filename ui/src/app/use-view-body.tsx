import { Suspense, type ReactNode } from 'react';
import { useNavigationStore } from '../state/navigation-store';
import type { FixedViewId } from '../rules/fixed-views';
import { InboxView } from '../views/inbox/InboxView';
import { TodayView } from '../views/today/TodayView';
import { AreaView, CalendarView, NoAreaView, ProjectView, ThisWeekView } from './later-views';

/** Each fixed view's body; a view added to the table without one does not compile. */
const FIXED_VIEW_BODIES: Record<FixedViewId, () => ReactNode> = {
  today: () => <TodayView />,
  'this-week': () => <ThisWeekView />,
  inbox: () => <InboxView />,
  calendar: () => <CalendarView />,
};

function body(selection: ReturnType<typeof useNavigationStore.getState>['selection']) {
  if (selection.type === 'nav') return FIXED_VIEW_BODIES[selection.id]();
  if (selection.type === 'no-area') return <NoAreaView />;
  if (selection.type === 'project') return <ProjectView projectId={selection.id} />;
  if (selection.type === 'area') return <AreaView areaId={selection.id} />;
  return undefined;
}

/** The main view's body for the current selection; undefined where no view exists yet. */
export function useViewBody(): ReactNode | undefined {
  const selection = useNavigationStore((state) => state.selection);
  const view = body(selection);
  // A view still loading shows nothing for the moment it takes (it is read from the page's
  // own files).
  return view === undefined ? undefined : <Suspense fallback={null}>{view}</Suspense>;
}
