import type { MouseEvent } from 'react';
import { useText } from '../text/use-text';
import { currentWindow } from '../platform';
import { AppMenuButton } from './AppMenuButton';
import { CaptionButtons } from './CaptionButtons';
import { SidebarToggle } from './SidebarToggle';
import { TrafficLights } from './TrafficLights';
import { useTitleBarKind } from './use-title-bar-kind';
import { windowActions } from '../commands/window-actions';

const isOnControl = (event: MouseEvent) =>
  (event.target as HTMLElement).closest('button, [role="button"], input, a') !== null;

/**
 * The 32 px bar above the panels. The bar itself moves the window (the window has no
 * system frame on any platform) and a double click maximizes or restores it.
 */
export function TitleBar({ sidebarToggles = true }: { sidebarToggles?: boolean }) {
  const t = useText();
  const kind = useTitleBarKind();

  const onMouseDown = (event: MouseEvent) => {
    if (event.button !== 0 || event.detail > 1 || isOnControl(event)) return;
    currentWindow.startDragging().catch(() => undefined);
  };
  const onDoubleClick = (event: MouseEvent) => {
    if (isOnControl(event)) return;
    void windowActions.toggleMaximize();
  };

  return (
    <header
      data-testid="title-bar"
      className="relative flex h-8 shrink-0 items-center border-b border-line bg-sidebar"
      onMouseDown={onMouseDown}
      onDoubleClick={onDoubleClick}
    >
      <div className="z-10 flex items-center gap-1.5 pl-2">
        {kind === 'macos' && <TrafficLights />}
        {kind === 'windows' && <AppMenuButton />}
        {sidebarToggles && <SidebarToggle side="left" />}
      </div>
      <div
        data-testid="title-bar-title"
        className="pointer-events-none absolute inset-x-0 text-center text-[12px] font-medium text-muted"
      >
        {t('titlebar.default')}
      </div>
      <div className="z-10 ml-auto flex h-full items-center gap-1">
        {sidebarToggles && (
          <div className={kind === 'windows' ? '' : 'pr-2'}>
            <SidebarToggle side="right" />
          </div>
        )}
        {kind === 'windows' && <CaptionButtons />}
      </div>
    </header>
  );
}
