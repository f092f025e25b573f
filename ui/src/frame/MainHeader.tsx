import { ChevronLeft, ChevronRight } from 'lucide-react';
import { useText } from '../text/use-text';
import { MENU_OUTSIDE_CONTROLS } from '../commands/use-context-menus';
import { useEntitySelectors } from '../data/use-entity-selectors';
import { AreaBadges } from './AreaBadges';
import { headerTitle } from './header-title';
import { HeaderTitle } from './HeaderTitle';
import { IconButton } from '../components/IconButton';
import { useNavigationStore } from '../state/navigation-store';
import { ProjectStatusMenu } from './ProjectStatusMenu';
import { useNavigationActions } from '../state/use-navigation-actions';
import type { Selection } from '../state/selection';
import { viewModeKeyOf } from '../state/view-mode-store';
import { ViewModeSwitch } from './ViewModeSwitch';

function entityHolder(selection: Selection) {
  if (selection.type === 'area') return { 'data-area-id': selection.id, ...MENU_OUTSIDE_CONTROLS };
  if (selection.type === 'project')
    return { 'data-project-id': selection.id, ...MENU_OUTSIDE_CONTROLS };
  return {};
}

export function MainHeader() {
  const t = useText();
  const selection = useNavigationStore((state) => state.selection);
  const canGoBack = useNavigationStore((state) => state.history.length > 0);
  const canGoForward = useNavigationStore((state) => state.future.length > 0);
  const { goBack, goForward } = useNavigationActions();
  const selectors = useEntitySelectors();
  const modeKey = viewModeKeyOf(selection);
  const project = selection.type === 'project' ? selectors.getProjectById(selection.id) : undefined;

  return (
    <div
      data-testid="main-header"
      // A right click on the header of an area or a project page offers that entity's menu.
      {...entityHolder(selection)}
      className="flex h-14 shrink-0 items-center gap-3 border-b border-line px-4"
    >
      <div className="flex items-center gap-0.5">
        <IconButton
          tooltip={t('commands.goBack.label')}
          data-testid="nav-back"
          disabled={!canGoBack}
          onClick={goBack}
        >
          <ChevronLeft size={16} strokeWidth={1.75} />
        </IconButton>
        <IconButton
          tooltip={t('commands.goForward.label')}
          data-testid="nav-forward"
          disabled={!canGoForward}
          onClick={goForward}
        >
          <ChevronRight size={16} strokeWidth={1.75} />
        </IconButton>
      </div>
      <HeaderTitle selection={selection} title={headerTitle(selection, selectors, t)} />
      <div className="ml-auto flex items-center gap-3">
        {selection.type === 'area' && <AreaBadges areaId={selection.id} />}
        {project && <ProjectStatusMenu project={project} />}
        {modeKey && <ViewModeSwitch modeKey={modeKey} />}
      </div>
    </div>
  );
}
