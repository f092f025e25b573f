import { ListTodo } from 'lucide-react';
import { useText } from '../../text/use-text';
import { EmptyState } from '../../components/EmptyState';
import { ListPage } from '../../components/ListPage';
import { ListDragContext } from '../../components/list/ListDragContext';
import { ProjectTaskGroup } from '../../components/ProjectTaskGroup';
import { TaskList } from '../../components/TaskList';
import { TaskSection } from '../../components/TaskSection';
import { useNavigationStore } from '../../state/navigation-store';
import { useViewMode } from '../../state/view-mode-store';
import { NoAreaBoard } from './NoAreaBoard';
import { LOOSE_CONTAINER, useNoArea } from './use-no-area';

/** Projects and tasks filed under no area, as lists or as a board (the area pages' mode). */
export function NoAreaView() {
  const t = useText();
  const noArea = useNoArea();
  const mode = useViewMode('area');
  const navigate = useNavigationStore((state) => state.navigate);

  if (noArea.isEmpty) {
    return noArea.isLoading ? null : (
      <ListPage testId="no-area-view">
        <EmptyState title={t('noArea.empty.title')} description={t('noArea.empty.description')} />
      </ListPage>
    );
  }

  const board = mode === 'kanban';
  const heading = (
    <h2 className="px-2 pb-1 pt-2 text-[11.5px] font-semibold uppercase tracking-wide text-faint">
      {board ? t('noArea.boardTitle') : t('noArea.listTitle')}
    </h2>
  );
  if (board) {
    return (
      <div data-testid="no-area-view" className="flex h-full min-h-0 flex-col px-4 pt-3">
        {heading}
        <div className="min-h-0 flex-1">
          <NoAreaBoard noArea={noArea} />
        </div>
      </div>
    );
  }

  const listProps = {
    onTaskTitleChange: noArea.rename,
    onTaskStatusToggle: noArea.toggle,
    onDeleteTask: noArea.remove,
    autoEditItemId: noArea.autoEditId,
    onAutoEditConsumed: noArea.consumeAutoEdit,
  };
  return (
    <ListPage testId="no-area-view">
      {heading}
      <ListDragContext
        onTaskMove={noArea.moveTask}
        onTasksReorder={(listId, reordered) => noArea.reorder(listId, reordered)}
      >
        <TaskSection
          id={LOOSE_CONTAINER}
          title={t('noArea.looseTasks')}
          icon={<ListTodo size={14} />}
          taskCount={noArea.looseTasks.length}
          empty={noArea.looseTasks.length === 0}
        >
          <TaskList
            {...listProps}
            tasks={noArea.looseTasks}
            containerId={LOOSE_CONTAINER}
            label={t('noArea.looseTasks')}
            onTasksReorder={(reordered) => noArea.reorder(LOOSE_CONTAINER, reordered)}
            onCreateTask={noArea.createLoose}
          />
        </TaskSection>
        {noArea.groups.map(({ project, tasks, completion }) => (
          <ProjectTaskGroup
            key={project.id}
            project={project}
            containerId={project.id}
            completion={completion}
            empty={tasks.length === 0}
            onOpenProject={(id) => navigate({ type: 'project', id })}
          >
            <TaskList
              {...listProps}
              tasks={tasks}
              containerId={project.id}
              label={project.title}
              onTasksReorder={(reordered) => noArea.reorder(project.id, reordered)}
              onCreateTask={noArea.createInProject(project.id)}
            />
          </ProjectTaskGroup>
        ))}
      </ListDragContext>
    </ListPage>
  );
}
