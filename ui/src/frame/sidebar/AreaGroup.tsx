import { Folder } from 'lucide-react';
import type { ReactNode } from 'react';
import { useText } from '../../text/use-text';
import type { Area } from '../../platform';
import { dragIds } from '../../rules/drag-ids';
import { useNavigationStore } from '../../state/navigation-store';
import { useUiStore } from '../../state/ui-store';
import { AddButton } from './AddButton';
import { ChevronToggle } from './ChevronToggle';
import { entryClass } from './sidebar-styles';
import { useSidebarItem } from './use-sidebar-item';

interface AreaGroupProps {
  area: Area;
  /** A dragged item is over the header. */
  ringed: boolean;
  /** Hide the projects (while an area is dragged, so every group is one row high). */
  folded: boolean;
  /** The area's project entries. */
  children: ReactNode;
}

/** An area's header and, while open, its projects. */
export function AreaGroup({ area, ringed, folded, children }: AreaGroupProps) {
  const t = useText();
  const open = useUiStore((state) => !state.collapsedAreaIds.has(area.id));
  const toggle = useUiStore((state) => state.toggleAreaCollapsed);
  const selected = useNavigationStore(
    (state) => state.selection.type === 'area' && state.selection.id === area.id,
  );
  const navigate = useNavigationStore((state) => state.navigate);
  const { draggable, droppable } = useSidebarItem(dragIds.area(area.id), {
    type: 'area',
    areaId: area.id,
  });
  return (
    <div data-testid="sidebar-area-group" className="flex flex-col gap-px">
      <div
        ref={droppable.setNodeRef}
        // The header alone offers the area's menu; the projects below offer their own.
        data-area-id={area.id}
        data-ringed={ringed || undefined}
        data-dragging={draggable.isDragging || undefined}
        className={`${entryClass(selected)} pr-0.5 data-[dragging]:opacity-50 data-[ringed]:shadow-[inset_0_0_0_1.5px_var(--accent)]`}
      >
        <button
          type="button"
          ref={draggable.setNodeRef}
          {...draggable.attributes}
          {...draggable.listeners}
          data-testid={`nav-area-${area.id}`}
          aria-current={selected || undefined}
          title={area.title}
          onClick={() => navigate({ type: 'area', id: area.id })}
          className="flex h-full min-w-0 flex-1 items-center gap-2 rounded-md pl-2 text-left"
        >
          <Folder size={14} strokeWidth={1.75} className="shrink-0 text-muted" />
          <span className="min-w-0 truncate font-semibold">
            {area.title || t('header.titlePlaceholder')}
          </span>
        </button>
        <AddButton
          type="project"
          areaTitle={area.title}
          label={t('sidebar.newProjectIn', { area: area.title })}
          testId={`nav-add-project-${area.id}`}
        />
        <ChevronToggle
          open={open}
          label={t(open ? 'sidebar.collapse' : 'sidebar.expand', { name: area.title })}
          onToggle={() => toggle(area.id)}
          testId={`nav-area-toggle-${area.id}`}
        />
      </div>
      {open && !folded && <div className="flex flex-col gap-px">{children}</div>}
    </div>
  );
}
