import type { DragData } from '../../rules/drag-ids';
import { ORPHAN_PROJECT_GROUP } from '../../rules/sidebar-order';

/** What is being dragged in the sidebar; a project knows the group it is shown in now. */
export type SidebarDrag =
  { kind: 'area'; areaId: string } | { kind: 'project'; projectId: string; group: string };

export type SidebarAction =
  | { type: 'reorder-areas'; draggedId: string; targetId: string }
  | { type: 'move-project'; projectId: string; from: string; to: string }
  | { type: 'reorder-projects'; group: string; draggedId: string; targetId: string }
  | { type: 'none' };

const NONE: SidebarAction = { type: 'none' };

/** The drag that starts from a draggable's data, or null for anything the sidebar ignores. */
export function dragFrom(data: DragData | null | undefined): SidebarDrag | null {
  if (data?.type === 'area') return { kind: 'area', areaId: data.areaId };
  if (data?.type === 'project') {
    return { kind: 'project', projectId: data.projectId, group: data.containerId };
  }
  return null;
}

/** The group a droppable stands for when a project hovers it. */
function groupOf(over: DragData): string | null {
  switch (over.type) {
    case 'project':
      return over.containerId;
    case 'area':
      return over.areaId;
    case 'empty-project':
      return over.containerId === ORPHAN_PROJECT_GROUP ? ORPHAN_PROJECT_GROUP : null;
    default:
      return null;
  }
}

/** Whether a droppable can take part in a drag of this kind: areas only meet areas. */
export function accepts(kind: SidebarDrag['kind'] | undefined, over: DragData | undefined) {
  if (!over) return false;
  return kind === 'area' ? over.type === 'area' : groupOf(over) !== null;
}

/**
 * What hovering does at once: an area trades places with the area under it, a project
 * joins the group under it.
 */
export function planHover(drag: SidebarDrag | null, over: DragData | null): SidebarAction {
  if (!drag || !over) return NONE;
  if (drag.kind === 'area') {
    return over.type === 'area' && over.areaId !== drag.areaId
      ? { type: 'reorder-areas', draggedId: drag.areaId, targetId: over.areaId }
      : NONE;
  }
  const target = groupOf(over);
  if (target === null || target === drag.group) return NONE;
  return { type: 'move-project', projectId: drag.projectId, from: drag.group, to: target };
}

/** What a drop does beyond the hover moves: a project dropped on another of its group. */
export function planDrop(drag: SidebarDrag | null, over: DragData | null): SidebarAction {
  if (drag?.kind !== 'project' || over?.type !== 'project') return NONE;
  if (over.containerId !== drag.group || over.projectId === drag.projectId) return NONE;
  return {
    type: 'reorder-projects',
    group: drag.group,
    draggedId: drag.projectId,
    targetId: over.projectId,
  };
}
