import type { Area, Project } from '../platform';
import { fixedView } from '../rules/fixed-views';
import { exhaustive, type Selection } from '../state/selection';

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
      return translate(fixedView(selection.id).titleKey);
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
