import { lazy } from 'react';
import {
  loadArea,
  loadCalendar,
  loadNoArea,
  loadProject,
  loadThisWeek,
} from './later-view-loaders';

export const ThisWeekView = lazy(() => loadThisWeek().then((m) => ({ default: m.ThisWeekView })));
export const CalendarView = lazy(() => loadCalendar().then((m) => ({ default: m.CalendarView })));
export const NoAreaView = lazy(() => loadNoArea().then((m) => ({ default: m.NoAreaView })));
export const AreaView = lazy(() => loadArea().then((m) => ({ default: m.AreaView })));
export const ProjectView = lazy(() => loadProject().then((m) => ({ default: m.ProjectView })));
