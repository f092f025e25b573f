import { describe, expect, it } from 'vitest';
import type { DragData } from '../../rules/drag-ids';
import { ORPHAN_PROJECT_GROUP } from '../../rules/sidebar-order';
import { planDrop, planHover, type SidebarDrag } from './sidebar-drag';

const area = (areaId: string): DragData => ({ type: 'area', areaId });
const project = (projectId: string, containerId: string): DragData => ({
  type: 'project',
  projectId,
  containerId,
});
const orphanZone: DragData = { type: 'empty-project', containerId: ORPHAN_PROJECT_GROUP };
const draggingArea: SidebarDrag = { kind: 'area', areaId: 'a1' };
const draggingProject: SidebarDrag = { kind: 'project', projectId: 'p1', group: 'a1' };

describe('sidebar hover', () => {
  it.each<[string, SidebarDrag, DragData | null, ReturnType<typeof planHover>]>([
    [
      'an area over another area trades places',
      draggingArea,
      area('a2'),
      { type: 'reorder-areas', draggedId: 'a1', targetId: 'a2' },
    ],
    ['an area over itself stays', draggingArea, area('a1'), { type: 'none' }],
    ['an area over a project stays', draggingArea, project('p2', 'a2'), { type: 'none' }],
    [
      'a project over a project of another area joins that area',
      draggingProject,
      project('p2', 'a2'),
      { type: 'move-project', projectId: 'p1', from: 'a1', to: 'a2' },
    ],
    [
      'a project over another area header joins it',
      draggingProject,
      area('a3'),
      { type: 'move-project', projectId: 'p1', from: 'a1', to: 'a3' },
    ],
    [
      'a project over the empty No Area zone loses its area',
      draggingProject,
      orphanZone,
      { type: 'move-project', projectId: 'p1', from: 'a1', to: ORPHAN_PROJECT_GROUP },
    ],
    ['a project over its own area header stays', draggingProject, area('a1'), { type: 'none' }],
    [
      'a project over a sibling waits for the drop',
      draggingProject,
      project('p2', 'a1'),
      { type: 'none' },
    ],
    ['nothing under the pointer', draggingProject, null, { type: 'none' }],
  ])('%s', (_name, drag, over, expected) => {
    expect(planHover(drag, over)).toEqual(expected);
  });
});

describe('sidebar drop', () => {
  it('reorders a project dropped on another of the group it is shown in now', () => {
    const moved: SidebarDrag = { ...draggingProject, group: 'a2' };
    expect(planDrop(moved, project('p2', 'a2'))).toEqual({
      type: 'reorder-projects',
      group: 'a2',
      draggedId: 'p1',
      targetId: 'p2',
    });
    expect(planDrop(moved, project('p1', 'a2'))).toEqual({ type: 'none' });
    expect(planDrop(draggingProject, project('p2', 'a2'))).toEqual({ type: 'none' });
    expect(planDrop(draggingArea, area('a2'))).toEqual({ type: 'none' });
  });
});
