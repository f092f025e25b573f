import { useDroppable } from '@dnd-kit/core';
import { Folder } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { useText } from '../../text/use-text';
import type { DragData } from '../../rules/drag-ids';
import { ORPHAN_PROJECT_GROUP } from '../../rules/sidebar-order';
import { useNavigationStore } from '../../state/navigation-store';
import { AddButton } from './AddButton';
import { ChevronToggle } from './ChevronToggle';
import { entryClass } from './sidebar-styles';

export const ORPHAN_DROP_ID = 'sidebar-orphan-drop';

interface NoAreaGroupProps {
  /** The orphan project entries; none shows the drop zone. */
  children: ReactNode[];
  /** A project is being dragged over the drop zone. */
  zoneHovered: boolean;
}

/** Projects without an area, or a place to drop one that should lose its area. */
export function NoAreaGroup({ children, zoneHovered }: NoAreaGroupProps) {
  const t = useText();
  // Local and not stored: the group opens again with the window.
  const [open, setOpen] = useState(true);
  const selected = useNavigationStore((state) => state.selection.type === 'no-area');
  const navigate = useNavigationStore((state) => state.navigate);
  const label = t('view.noArea');
  return (
    <div data-testid="sidebar-no-area-group" className="flex flex-col gap-px">
      <div className={`${entryClass(selected)} pr-0.5`}>
        <button
          type="button"
          data-testid="nav-no-area"
          aria-current={selected || undefined}
          onClick={() => navigate({ type: 'no-area' })}
          className="flex h-full min-w-0 flex-1 items-center gap-2 rounded-md pl-2 text-left"
        >
          <Folder size={14} strokeWidth={1.75} className="shrink-0 text-[var(--no-area)]" />
          <span className="min-w-0 truncate font-semibold">{label}</span>
        </button>
        <AddButton
          type="project"
          areaTitle={null}
          label={t('sidebar.newOrphanProject')}
          testId="nav-add-orphan-project"
        />
        <ChevronToggle
          open={open}
          label={t(open ? 'sidebar.collapse' : 'sidebar.expand', { name: label })}
          onToggle={() => setOpen((value) => !value)}
          testId="nav-no-area-toggle"
        />
      </div>
      {open &&
        (children.length > 0 ? (
          <div className="flex flex-col gap-px">{children}</div>
        ) : (
          <OrphanDropZone hovered={zoneHovered} />
        ))}
    </div>
  );
}

function OrphanDropZone({ hovered }: { hovered: boolean }) {
  const t = useText();
  const data: DragData = { type: 'empty-project', containerId: ORPHAN_PROJECT_GROUP };
  const { setNodeRef } = useDroppable({ id: ORPHAN_DROP_ID, data });
  return (
    <div
      ref={setNodeRef}
      data-testid="sidebar-orphan-drop"
      data-hovered={hovered || undefined}
      className="mt-0.5 mr-1 ml-7 flex h-8 items-center justify-center rounded-md border border-dashed border-line-strong text-[12px] text-faint transition-colors data-[hovered]:border-accent data-[hovered]:bg-selected data-[hovered]:text-accent"
    >
      {hovered ? t('sidebar.dropToAdd') : t('sidebar.dropHere')}
    </div>
  );
}
