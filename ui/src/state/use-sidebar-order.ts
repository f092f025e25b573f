import { useMemo } from 'react';
import type { Area, Project } from '../platform';
import { useUpdateProject } from '../data/use-writes';
import { ORPHAN_PROJECT_GROUP, sidebarOrder } from '../rules/sidebar-order';
import { useDisplayOrderStore } from './display-order-store';

/**
 * The sidebar's areas and project groups in shown order, with the moves that rearrange
 * them. Moving a project between groups writes both groups' orders at once and sends the
 * one project update that files it under the target area (or under none).
 */
export function useSidebarOrder(
  areas: readonly Area[],
  projects: readonly Project[],
  allAreas: readonly Area[] = areas,
) {
  const areaOrder = useDisplayOrderStore((state) => state.sidebarAreaOrder);
  const projectOrders = useDisplayOrderStore((state) => state.sidebarProjectOrder);
  const setAreaOrder = useDisplayOrderStore((state) => state.setSidebarAreaOrder);
  const setProjectOrders = useDisplayOrderStore((state) => state.setSidebarProjectOrderBatch);
  const { mutate: updateProject } = useUpdateProject();

  return useMemo(() => {
    const order = sidebarOrder(
      areas,
      projects,
      areaOrder,
      projectOrders,
      { setAreaOrder, setProjectOrders },
      allAreas,
    );
    return {
      ...order,
      moveProjectToArea: (
        projectId: string,
        sourceId: string,
        targetId: string,
        index?: number | null,
      ) => {
        if (sourceId === targetId) return;
        const target = areas.find((area) => area.id === targetId);
        if (targetId !== ORPHAN_PROJECT_GROUP && !target) return;
        order.moveProjectToArea(projectId, sourceId, targetId, index);
        // The plain title; the empty string removes the field.
        updateProject({ id: projectId, area: target ? target.title : '' });
      },
    };
  }, [
    areas,
    projects,
    allAreas,
    areaOrder,
    projectOrders,
    setAreaOrder,
    setProjectOrders,
    updateProject,
  ]);
}

export type SidebarOrderActions = ReturnType<typeof useSidebarOrder>;
