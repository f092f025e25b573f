import { DndContext, DragOverlay, MeasuringStrategy, type Announcements } from '@dnd-kit/core';
import { Folder, ChevronRight } from 'lucide-react';
import { useQuery } from '@tanstack/react-query';
import { useDeferredValue, useMemo } from 'react';
import { useText } from '../../text/use-text';
import type { Area, Project } from '../../platform';
import { useProjectCompletions } from '../../data/use-project-completions';
import { useAreas, useProjects } from '../../data/use-vault-data';
import { tasksQuery } from '../../data/vault-queries';
import { ProjectStatusIcon } from '../../components/card/ProjectStatusIcon';
import { dragIds, type DragData } from '../../rules/drag-ids';
import { isActiveArea } from '../../rules/membership';
import { ORPHAN_PROJECT_GROUP } from '../../rules/sidebar-order';
import { useSidebarOrder } from '../../state/use-sidebar-order';
import { AddButton } from './AddButton';
import { AreaGroup } from './AreaGroup';
import { NoAreaGroup, ORPHAN_DROP_ID } from './NoAreaGroup';
import { ProjectEntry } from './ProjectEntry';
import { sidebarCollisions, useSidebarDrag } from './use-sidebar-drag';

const NO_PROJECTS: Project[] = [];
const NO_AREAS: Area[] = [];
// Selects nothing from the task list: the tree only asks whether it has settled.
const settled = () => true;

// Entries move while a drag runs, so drop targets are measured on every change during a
// drag; between drags nothing is measured, since hundreds of entries would each force a
// layout on every render of the tree.
const MEASURING = { droppable: { strategy: MeasuringStrategy.WhileDragging } };

/**
 * The active areas with their projects, then the No Area group, in the user's order. Areas
 * and projects are dragged with the pointer or the keyboard in one drag context.
 */
export function SidebarTree() {
  const t = useText();
  // Not the tasks themselves: an edit to a task re-renders the tree only when it changes a
  // project's completion.
  // At start-up hundreds of entries would hold back the first view's rows: the projects
  // come in once the task list has arrived (or failed), in a render after the view's.
  const listed = useProjects().data ?? NO_PROJECTS;
  const tasksSettled = useQuery({ ...tasksQuery, select: settled }).status !== 'pending';
  const projects = useDeferredValue(tasksSettled ? listed : NO_PROJECTS, NO_PROJECTS);
  const allAreas = useAreas().data ?? NO_AREAS;
  const completions = useProjectCompletions();
  const areas = useMemo(() => allAreas.filter(isActiveArea), [allAreas]);
  const order = useSidebarOrder(areas, projects, allAreas);
  const drag = useSidebarDrag(order);
  const areaById = (id: string) => allAreas.find((area) => area.id === id);
  const projectById = (id: string) => projects.find((project) => project.id === id);
  const completionOf = (project: Project) => completions[project.title] ?? 0;

  const titleOf = (data: DragData | undefined) => {
    if (data?.type === 'area') return areaById(data.areaId)?.title ?? '';
    if (data?.type === 'project') return projectById(data.projectId)?.title ?? '';
    if (data?.type === 'empty-project') return t('view.noArea');
    return '';
  };
  const announcements: Announcements = {
    onDragStart: ({ active }) =>
      t('sidebar.announce.lifted', { title: titleOf(active.data.current as DragData) }),
    onDragOver: ({ active, over }) =>
      over
        ? t('sidebar.announce.over', {
            title: titleOf(active.data.current as DragData),
            target: titleOf(over.data.current as DragData),
          })
        : undefined,
    onDragEnd: ({ active }) =>
      t('sidebar.announce.dropped', { title: titleOf(active.data.current as DragData) }),
    onDragCancel: ({ active }) =>
      t('sidebar.announce.cancelled', { title: titleOf(active.data.current as DragData) }),
  };

  // A project listed in two groups (two areas of one title) needs a second drag id there.
  const seen = new Set<string>();
  const entry = (project: Project, group: string) => {
    const dragId = seen.has(project.id)
      ? `sidebar-project-${group}/${project.id}`
      : dragIds.project(project.id);
    seen.add(project.id);
    return (
      <ProjectEntry
        key={project.id}
        project={project}
        group={group}
        dragId={dragId}
        completion={completionOf(project)}
      />
    );
  };

  const areaDragging = drag.drag?.kind === 'area';
  const draggedProject =
    drag.drag?.kind === 'project' ? projectById(drag.drag.projectId) : undefined;
  const draggedArea = drag.drag?.kind === 'area' ? areaById(drag.drag.areaId) : undefined;

  return (
    <DndContext
      sensors={drag.sensors}
      collisionDetection={sidebarCollisions}
      measuring={MEASURING}
      onDragStart={drag.onDragStart}
      onDragOver={drag.onDragOver}
      onDragEnd={drag.onDragEnd}
      onDragCancel={drag.onDragCancel}
      accessibility={{
        announcements,
        screenReaderInstructions: { draggable: t('sidebar.dragInstructions') },
      }}
    >
      <div data-testid="sidebar-tree" className="flex flex-col gap-0.5">
        {order.orderedAreas.map((area) => (
          <AreaGroup
            key={area.id}
            area={area}
            ringed={drag.drag !== null && drag.overId === dragIds.area(area.id)}
            folded={areaDragging}
          >
            {order.getOrderedProjects(area.id).map((project) => entry(project, area.id))}
          </AreaGroup>
        ))}
        <NoAreaGroup zoneHovered={drag.drag?.kind === 'project' && drag.overId === ORPHAN_DROP_ID}>
          {order.orderedOrphanProjects.map((project) => entry(project, ORPHAN_PROJECT_GROUP))}
        </NoAreaGroup>
        <AddButton
          type="area"
          areaTitle={null}
          label={t('sidebar.newArea')}
          testId="nav-add-area"
          labelled
        />
      </div>
      <DragOverlay dropAnimation={null}>
        {draggedArea ? (
          <div className="flex h-7 items-center gap-2 rounded-md border border-line bg-app px-2 text-[13px] shadow-[var(--shadow)]">
            <Folder size={14} strokeWidth={1.75} className="shrink-0 text-muted" />
            <span className="min-w-0 flex-1 truncate font-semibold">{draggedArea.title}</span>
            <ChevronRight size={14} className="shrink-0 text-faint" />
          </div>
        ) : draggedProject ? (
          <div className="flex h-7 items-center gap-2 rounded-md border border-line bg-app px-2 text-[13px] shadow-[var(--shadow)]">
            <ProjectStatusIcon
              status={draggedProject.status}
              completion={completionOf(draggedProject)}
            />
            <span className="min-w-0 truncate">{draggedProject.title}</span>
          </div>
        ) : null}
      </DragOverlay>
    </DndContext>
  );
}
