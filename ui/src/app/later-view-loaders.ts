// The views a start seldom opens on (with the boards and the calendar only they use) load on
// first use, so that the page's first scripts are smaller; they are fetched soon after start
// (see preloadLaterViews), so that opening one later does not wait for it.
export const loadThisWeek = () => import('../views/this-week/ThisWeekView');
export const loadCalendar = () => import('../views/calendar/CalendarView');
export const loadNoArea = () => import('../views/no-area/NoAreaView');
export const loadArea = () => import('../views/area/AreaView');
export const loadProject = () => import('../views/project/ProjectView');

/** Fetches the views that load on first use; called once the first view has painted. */
export function preloadLaterViews(): void {
  for (const load of [loadThisWeek, loadCalendar, loadNoArea, loadArea, loadProject])
    load().catch(() => undefined); // a failed fetch is tried again when the view opens
}
