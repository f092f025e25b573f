import { Calendar, CalendarDays, Inbox, Sun, type LucideIcon } from 'lucide-react';

/**
 * The fixed views, one row each, in sidebar order. The sidebar, the header title, the
 * navigation commands and their icons, `pellix://open?view=` links and the sidebar colours
 * all read this table; the view's body is looked up by id where the main view is put
 * together (`app/use-view-body.tsx`), since only the app may import views. Adding a view is
 * a row here, its body there and its folder under `views/`.
 */
export const FIXED_VIEWS = [
  {
    id: 'today',
    titleKey: 'view.today',
    icon: Sun,
    color: { light: '#f59e0b', dark: '#f5b13d' },
    shortcut: 'CmdOrCtrl+3',
    command: { id: 'navigate-today', key: 'navigateToday', keywords: ['today'] },
  },
  {
    id: 'this-week',
    titleKey: 'view.thisWeek',
    icon: CalendarDays,
    color: { light: '#e5484d', dark: '#f2555a' },
    shortcut: 'CmdOrCtrl+4',
    command: { id: 'navigate-this-week', key: 'navigateThisWeek', keywords: ['week', 'this week'] },
  },
  {
    id: 'inbox',
    titleKey: 'view.inbox',
    icon: Inbox,
    color: { light: '#3b6cf6', dark: '#6e92ff' },
    shortcut: 'CmdOrCtrl+5',
    command: { id: 'navigate-inbox', key: 'navigateInbox', keywords: ['inbox'] },
  },
  {
    id: 'calendar',
    titleKey: 'view.calendar',
    icon: Calendar,
    color: { light: '#0f9f8f', dark: '#2dd4bf' },
    shortcut: 'CmdOrCtrl+6',
    command: { id: 'navigate-calendar', key: 'navigateCalendar', keywords: ['calendar'] },
  },
] as const satisfies readonly FixedView[];

/** One fixed view. Its id is also its name in `pellix://open?view=` links. */
export interface FixedView {
  id: string;
  /** The string table key of its name (sidebar, header, tooltip). */
  titleKey: string;
  icon: LucideIcon;
  /** The sidebar icon's colour in the light and the dark theme. */
  color: { light: string; dark: string };
  /** The navigation command's chord. */
  shortcut: string;
  /** The navigation command: its id, the `commands.<key>` string keys and search words. */
  command: { id: string; key: string; keywords: readonly string[] };
}

export type FixedViewId = (typeof FIXED_VIEWS)[number]['id'];

/** The row of a fixed view. */
export function fixedView(id: FixedViewId): FixedView {
  // Every id is one of the rows', so the search always finds one.
  return FIXED_VIEWS.find((view) => view.id === id) as FixedView;
}
