import { Calendar, CalendarDays, Folder, Inbox, Layers, Sun, type LucideIcon } from 'lucide-react';
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useEntitySelectors } from '../data/use-entity-selectors';
import { projectStatusColor } from '../text/statuses';
import { useNavigationStore } from '../state/navigation-store';
import { selectionsEqual, type NavViewId, type Selection } from '../state/selection';
import { AttentionEntry } from './AttentionEntry';
import { StatusDot } from './StatusDot';

const FIXED_VIEWS: { id: NavViewId; key: string; icon: LucideIcon }[] = [
  { id: 'today', key: 'view.today', icon: Sun },
  { id: 'this-week', key: 'view.thisWeek', icon: CalendarDays },
  { id: 'inbox', key: 'view.inbox', icon: Inbox },
  { id: 'calendar', key: 'view.calendar', icon: Calendar },
];

function Entry(props: {
  target: Selection;
  testId: string;
  indent?: boolean;
  children: ReactNode;
}) {
  const selected = useNavigationStore((state) => selectionsEqual(state.selection, props.target));
  const navigate = useNavigationStore((state) => state.navigate);
  return (
    <button
      type="button"
      data-testid={props.testId}
      aria-current={selected || undefined}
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
 * A plain navigation list: the fixed views, active areas with their projects, and No
 * Area. The full sidebar (ordering, drag and drop, collapsing) replaces it later.
 */
export function SidebarNav() {
  const { t } = useTranslation();
  const selectors = useEntitySelectors();
  const activeProjects = new Set(selectors.getActiveProjects().map((project) => project.id));
  return (
    <nav className="flex h-full flex-col gap-0.5 overflow-y-auto bg-sidebar p-2">
      {FIXED_VIEWS.map(({ id, key, icon: Icon }) => (
        <Entry key={id} target={{ type: 'nav', id }} testId={`nav-${id}`}>
          <Icon size={15} strokeWidth={1.75} className="text-accent" />
          <span className="truncate">{t(key)}</span>
        </Entry>
      ))}
      <div className="mx-2 my-2 h-px bg-line" />
      {selectors.getActiveAreas().map((area) => (
        <div key={area.id} className="flex flex-col gap-0.5">
          <Entry target={{ type: 'area', id: area.id }} testId={`nav-area-${area.id}`}>
            <Layers size={14} strokeWidth={1.75} className="text-muted" />
            <span className="truncate font-medium">{area.title}</span>
          </Entry>
          {selectors
            .getProjectsByAreaId(area.id)
            .filter((project) => activeProjects.has(project.id))
            .map((project) => (
              <Entry
                key={project.id}
                target={{ type: 'project', id: project.id }}
                testId={`nav-project-${project.id}`}
                indent
              >
                <StatusDot color={projectStatusColor(project.status ?? 'planning')} />
                <span className="truncate">{project.title}</span>
              </Entry>
            ))}
        </div>
      ))}
      <Entry target={{ type: 'no-area' }} testId="nav-no-area">
        <Folder size={14} strokeWidth={1.75} className="text-muted" />
        <span className="truncate font-medium">{t('view.noArea')}</span>
      </Entry>
      <div className="mt-auto pt-2">
        <AttentionEntry />
      </div>
    </nav>
  );
}
