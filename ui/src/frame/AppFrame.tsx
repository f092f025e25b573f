import { Group, Panel, Separator } from 'react-resizable-panels';
import { DetailPlaceholder } from './DetailPlaceholder';
import { MainView } from './MainView';
import { SidebarNav } from './SidebarNav';
import { TitleBar } from './TitleBar';
import { useUiStore } from '../state/ui-store';

/** Title bar above three resizable panels: sidebar, main view, task detail. */
export function AppFrame() {
  const leftVisible = useUiStore((state) => state.leftSidebarVisible);
  const rightVisible = useUiStore((state) => state.rightSidebarVisible);
  return (
    <div className="flex h-full flex-col">
      <TitleBar />
      <Group orientation="horizontal" className="min-h-0 flex-1">
        {leftVisible && (
          <>
            <Panel id="left" data-testid="panel-left" defaultSize="20%" minSize="15%" maxSize="40%">
              <SidebarNav />
            </Panel>
            <Separator className="resize-handle" data-testid="handle-left" />
          </>
        )}
        <Panel id="main" data-testid="panel-main" defaultSize="60%" minSize="30%">
          <MainView />
        </Panel>
        {rightVisible && (
          <>
            <Separator className="resize-handle" data-testid="handle-right" />
            <Panel
              id="right"
              data-testid="panel-right"
              defaultSize="20%"
              minSize="15%"
              maxSize="40%"
            >
              <DetailPlaceholder />
            </Panel>
          </>
        )}
      </Group>
    </div>
  );
}
