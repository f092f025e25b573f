import { ListTodo } from 'lucide-react';
import { useText } from '../../text/use-text';
import type { Project, Task } from '../../platform';
import type { EntitySelectors } from '../../data/selectors';
import { EmptyState } from '../../components/EmptyState';
import { ProjectTaskGroup } from '../../components/ProjectTaskGroup';
import { TaskList } from '../../components/TaskList';
import { TaskSection } from '../../components/TaskSection';
import { ListDragContext } from '../../components/list/ListDragContext';
import { useNavigationStore } from '../../state/navigation-store';
import type { AreaListsModel } from './use-area-lists';

interface AreaListsProps {
  lists: AreaListsModel;
  projects: readonly Project[];
  selectors: EntitySelectors;
  autoEditId: string | null;
  onAutoEditConsumed: () => void;
}

/** The area's loose tasks, then each project's tasks, in one drag context. */
export function AreaLists({
  lists,
  projects,
  selectors,
  autoEditId,
  onAutoEditConsumed,
}: AreaListsProps) {
  const t = useText();
  const navigate = useNavigationStore((state) => state.navigate);
  const loose = lists.lists[lists.looseId] ?? [];
  if (projects.length === 0 && loose.length === 0) {
    return <EmptyState title={t('area.empty.title')} description={t('area.empty.description')} />;
  }
  const listProps = (listId: string, label: string) => ({
    tasks: lists.lists[listId] ?? [],
    containerId: listId,
    label,
    onTasksReorder: (tasks: Task[]) => lists.reorder(listId, tasks),
    onTaskTitleChange: lists.rename,
    onTaskStatusToggle: lists.toggle,
    onCreateTask: lists.createHandlers[listId],
    onDeleteTask: lists.remove,
    autoEditItemId: autoEditId,
    onAutoEditConsumed,
  });
  return (
    <ListDragContext onTaskMove={lists.moveTask} onTasksReorder={lists.reorder}>
      <TaskSection
        id={lists.looseId}
        title={t('area.looseTasks')}
        icon={<ListTodo size={14} strokeWidth={2} />}
        taskCount={loose.length}
        empty={loose.length === 0}
      >
        <TaskList {...listProps(lists.looseId, t('area.looseTasks'))} />
      </TaskSection>
      {projects.map((project) => (
        <ProjectTaskGroup
          key={project.id}
          project={project}
          containerId={project.id}
          completion={selectors.getProjectCompletion(project.id)}
          empty={(lists.lists[project.id] ?? []).length === 0}
          onOpenProject={(id) => navigate({ type: 'project', id })}
        >
          <TaskList {...listProps(project.id, project.title)} />
        </ProjectTaskGroup>
      ))}
    </ListDragContext>
  );
}
