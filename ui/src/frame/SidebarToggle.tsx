import { PanelLeft, PanelRight } from 'lucide-react';
import { useText } from '../text/use-text';
import { IconButton } from '../components/IconButton';
import { useUiStore } from '../state/ui-store';

export function SidebarToggle({ side }: { side: 'left' | 'right' }) {
  const t = useText();
  const visible = useUiStore((state) =>
    side === 'left' ? state.leftSidebarVisible : state.rightSidebarVisible,
  );
  const toggle = useUiStore((state) =>
    side === 'left' ? state.toggleLeftSidebar : state.toggleRightSidebar,
  );
  const name = side === 'left' ? 'LeftSidebar' : 'RightSidebar';
  const Icon = side === 'left' ? PanelLeft : PanelRight;
  return (
    <IconButton
      tooltip={t(visible ? `titlebar.hide${name}` : `titlebar.show${name}`)}
      data-testid={`toggle-${side}-sidebar`}
      aria-pressed={visible}
      onClick={toggle}
    >
      <Icon size={15} strokeWidth={1.75} />
    </IconButton>
  );
}
