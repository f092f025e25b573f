import type { Area, Project } from '../platform';
import { exhaustive, type Selection } from '../state/selection';
import type { ViewModeKey } from '../state/view-mode-store';

const NAV_TITLE_KEYS = {
  today: 'view.today',
  'this-week': 'view.thisWeek',
  inbox: 'view.inbox',
  calendar: 'view.calendar',
} as const;

/** The header title: a fixed view's name, or the entity's title with a fallback. */
export function headerTitle(
  selection: Selection,
  lookup: {
    getAreaById: (id: string) => Area | undefined;
    getProjectById: (id: string) => Project | undefined;
  },
  translate: (key: string) => string,
): string {
  switch (selection.type) {
    case 'nav':
      return translate(NAV_TITLE_KEYS[selection.id]);
    case 'area':
      return lookup.getAreaById(selection.id)?.title ?? translate('view.area');
    case 'project':
      return lookup.getProjectById(selection.id)?.title ?? translate('view.project');
    case 'no-area':
      return translate('view.noArea');
    default:
      return exhaustive(selection);
  }
}

/** The view-mode key of a selection, or null for views without a mode switch. */
export function viewModeKeyOf(selection: Selection): ViewModeKey | null {
  switch (selection.type) {
    case 'nav':
      return selection.id === 'this-week' ? 'this-week' : null;
    case 'project':
      return 'project';
    case 'area':
    case 'no-area':
      return 'area';
    default:
      return exhaustive(selection);
  }
}
