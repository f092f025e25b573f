import { memo, type CSSProperties, type ReactNode } from 'react';
import { useText } from '../text/use-text';
import { useNavigationStore } from '../state/navigation-store';
import { FIXED_VIEWS } from '../rules/fixed-views';
import { selectionsEqual, type Selection } from '../state/selection';
import { AttentionEntry } from './AttentionEntry';
import { SidebarTree } from './sidebar/SidebarTree';

function Entry(props: {
  target: Selection;
  testId: string;
  indent?: boolean;
  tooltip?: string;
  children: ReactNode;
}) {
  const selected = useNavigationStore((state) => selectionsEqual(state.selection, props.target));
  const navigate = useNavigationStore((state) => state.navigate);
  return (
    <button
      type="button"
      data-testid={props.testId}
      aria-current={selected || undefined}
      title={props.tooltip}
      onClick={() => navigate(props.target)}
      className={`flex h-7 w-full items-center gap-2 rounded-md text-left text-[13px] transition-colors ${
        props.indent ? 'pr-2 pl-7' : 'px-2'
      } ${selected ? 'bg-selected font-medium text-fg' : 'text-fg/85 hover:bg-hover'}`}
    >
      {props.children}
    </button>
  );
}

/**
 * The navigation sidebar: the fixed views, then the areas and projects. It takes no props
 * and its entries follow the stores themselves, so the frame's re-render on navigation
 * passes it by.
 */
export const SidebarNav = memo(function SidebarNav() {
  const t = useText();
  return (
    <nav
      aria-label={t('sidebar.label')}
      data-testid="sidebar"
      className="flex h-full flex-col gap-0.5 overflow-y-auto bg-sidebar p-2"
    >
      {FIXED_VIEWS.map(({ id, titleKey, icon: Icon, color }) => (
        <Entry key={id} target={{ type: 'nav', id }} testId={`nav-${id}`} tooltip={t(titleKey)}>
          <Icon
            size={15}
            strokeWidth={2}
            className="nav-icon shrink-0"
            style={{ '--nav-light': color.light, '--nav-dark': color.dark } as CSSProperties}
          />
          <span className="truncate font-semibold">{t(titleKey)}</span>
        </Entry>
      ))}
      <div role="separator" className="mx-2 my-2 h-px bg-line" />
      <SidebarTree />
      <div className="mt-auto pt-2">
        <AttentionEntry />
      </div>
    </nav>
  );
});
