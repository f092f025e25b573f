import type { Area, Project } from '../platform';
import type { OrderMap } from './list-order';
import { isOrphanProject, projectInArea } from './membership';
import { insertAt, mergeStoredOrder, reorderByDrop } from './order';

/** The sidebar group of projects without an area. */
export const ORPHAN_PROJECT_GROUP = '__orphan__';

export interface SidebarOrderWriters {
  setAreaOrder: (ids: string[]) => void;
  /** Both groups of a move are written at once. */
  setProjectOrders: (orders: Record<string, string[]>) => void;
}

/** The sidebar's areas and each group's projects, in shown order. */
export function sidebarOrder(
  areas: readonly Area[],
  projects: readonly Project[],
  areaOrder: readonly string[] | null | undefined,
  projectOrders: OrderMap | null | undefined,
  writers: SidebarOrderWriters,
  /** Every area, archived ones too: a project in a hidden area is not without area. */
  allAreas: readonly Area[] = areas,
) {
  const orderedAreas = mergeStoredOrder(areas, areaOrder);
  const membersOf = (containerId: string): Project[] => {
    if (containerId === ORPHAN_PROJECT_GROUP)
      return projects.filter((project) => isOrphanProject(project, allAreas));
    const area = areas.find((entry) => entry.id === containerId);
    return area ? projects.filter((project) => projectInArea(project, area)) : [];
  };
  const getOrderedProjects = (containerId: string) =>
    mergeStoredOrder(membersOf(containerId), projectOrders?.[containerId]);
  const shownIds = (containerId: string) =>
    getOrderedProjects(containerId).map((project) => project.id);

  return {
    orderedAreas,
    orderedOrphanProjects: getOrderedProjects(ORPHAN_PROJECT_GROUP),
    getOrderedProjects,
    reorderAreas: (draggedId: string, targetId: string) => {
      const next = reorderByDrop(
        orderedAreas.map((area) => area.id),
        draggedId,
        targetId,
      );
      if (next) writers.setAreaOrder(next);
    },
    reorderProjectsInArea: (containerId: string, draggedId: string, targetId: string) => {
      const next = reorderByDrop(shownIds(containerId), draggedId, targetId);
      if (next) writers.setProjectOrders({ [containerId]: next });
    },
    /** Rewrites both groups' orders; the project's own `area` update is the caller's. */
    moveProjectToArea: (
      projectId: string,
      sourceId: string,
      targetId: string,
      index?: number | null,
    ) => {
      if (sourceId === targetId) return;
      writers.setProjectOrders({
        [sourceId]: shownIds(sourceId).filter((id) => id !== projectId),
        [targetId]: insertAt(shownIds(targetId), projectId, index),
      });
    },
  };
}

export type SidebarOrder = ReturnType<typeof sidebarOrder>;
