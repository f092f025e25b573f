import type { ReactNode } from 'react';
import { Group, Panel, Separator } from 'react-resizable-panels';
import { DetailPlaceholder } from './DetailPlaceholder';
import { MainView } from './MainView';
import { SidebarNav } from './SidebarNav';
import { TitleBar } from './TitleBar';
import { useUiStore } from '../state/ui-store';

export interface FrameContent {
  /** The left panel; the frame's own navigation list until the sidebar view exists. */
  sidebar?: ReactNode;
  /** The main view's body below its header, chosen by the app from the selection. */
  body?: ReactNode;
  /** The right panel; a placeholder until the task detail view exists. */
  detail?: ReactNode;
}

/**
 * Title bar above three resizable panels: sidebar, main view, task detail. The app hands
 * in what fills them, so that the frame never imports a view. The detail panel opens at
 * 30 % and keeps at least 22 %: narrower, its title and fields wrap line after line.
 */
export function AppFrame({ sidebar, body, detail }: FrameContent) {
  const leftVisible = useUiStore((state) => state.leftSidebarVisible);
  const rightVisible = useUiStore((state) => state.rightSidebarVisible);
  return (
    <div className="flex h-full flex-col">
      <TitleBar />
      <Group orientation="horizontal" className="min-h-0 flex-1">
        {leftVisible && (
          <>
            <Panel id="left" data-testid="panel-left" defaultSize="20%" minSize="15%" maxSize="40%">
              {sidebar ?? <SidebarNav />}
            </Panel>
            <Separator className="resize-handle" data-testid="handle-left" />
          </>
        )}
        <Panel id="main" data-testid="panel-main" defaultSize="50%" minSize="30%">
          <MainView body={body} />
        </Panel>
        {rightVisible && (
          <>
            <Separator className="resize-handle" data-testid="handle-right" />
            <Panel
              id="right"
              data-testid="panel-right"
              defaultSize="30%"
              minSize="22%"
              maxSize="40%"
            >
              {detail ?? <DetailPlaceholder />}
            </Panel>
          </>
        )}
      </Group>
    </div>
  );
}
