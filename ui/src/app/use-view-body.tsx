import type { ReactNode } from 'react';
import { useNavigationStore } from '../state/navigation-store';
import { useViewMode } from '../state/view-mode-store';
import { InboxView } from '../views/inbox/InboxView';
import { TodayView } from '../views/today/TodayView';
import { NoAreaView } from '../views/no-area/NoAreaView';
import { AreaView } from '../views/area/AreaView';
import { ProjectView } from '../views/project/ProjectView';

/** The main view's body for the current selection; undefined where no view exists yet. */
export function useViewBody(): ReactNode | undefined {
  const selection = useNavigationStore((state) => state.selection);
  const projectMode = useViewMode('project');
  const areaMode = useViewMode('area');
  if (selection.type === 'nav' && selection.id === 'inbox') return <InboxView />;
  if (selection.type === 'nav' && selection.id === 'today') return <TodayView />;
  if (selection.type === 'no-area') return <NoAreaView />;
  if (selection.type === 'project' && projectMode === 'kanban') {
    return <ProjectView projectId={selection.id} />;
  }
  if (selection.type === 'area' && areaMode === 'kanban') {
    return <AreaView areaId={selection.id} />;
  }
  return undefined;
}
