import { useMemo } from 'react';
import { useText } from '../../text/use-text';
import { CREATE_TASK_SHORTCUT, shortcutText } from '../../commands';
import type { Area, Project, Task } from '../../platform';
import { useEntitySelectors } from '../../data/use-entity-selectors';
import { useVaultData } from '../../data/use-vault-data';
import { CollapsibleNotes } from '../../components/CollapsibleNotes';
import { EmptyState } from '../../components/EmptyState';
import { ListPage } from '../../components/ListPage';
import { PageBlock } from '../../components/PageBlock';
import { TaskList } from '../../components/TaskList';
import { notesText } from '../../rules/notes';
import { useViewMode } from '../../state/view-mode-store';
import { ProjectBoard } from './ProjectBoard';
import { useProjectList } from './use-project-list';

/** A project's page: its notes and its tasks as a list or a board. */
export function ProjectView({ projectId }: { projectId: string }) {
  const t = useText();
  const { areas } = useVaultData();
  const selectors = useEntitySelectors();
  const project = selectors.getProjectById(projectId);
  const tasks = useMemo(
    () => (project ? selectors.getTasksByProjectId(project.id) : []),
    [selectors, project],
  );
  if (!project) {
    return (
      <EmptyState
        title={t('project.notFound.title')}
        description={t('project.notFound.description')}
      />
    );
  }
  // A fresh page per project: notes and board columns start as they do on opening.
  return <ProjectPage key={project.id} project={project} tasks={tasks} areas={areas} />;
}

interface ProjectPageProps {
  project: Project;
  tasks: readonly Task[];
  areas: readonly Area[];
}

function ProjectPage({ project, tasks, areas }: ProjectPageProps) {
  const t = useText();
  const mode = useViewMode('project');
  const list = useProjectList(project, tasks);
  return (
    <ListPage testId="project-view" wide={mode === 'kanban'} gap>
      <CollapsibleNotes
        text={notesText(project.description, project.body)}
        title={t('collapsibleNotes.defaultTitle')}
      />
      <PageBlock title={t('project.tasks')} testId="project-tasks">
        {mode === 'kanban' ? (
          <ProjectBoard project={project} tasks={tasks} areas={areas} />
        ) : list.tasks.length === 0 ? (
          <EmptyState
            title={t('project.empty.title')}
            description={t('project.empty.description', {
              keys: shortcutText(CREATE_TASK_SHORTCUT),
            })}
          />
        ) : (
          <TaskList
            tasks={list.tasks}
            containerId={list.containerId}
            label={project.title}
            onTasksReorder={list.reorder}
            onTaskTitleChange={list.rename}
            onTaskStatusToggle={list.toggle}
            onCreateTask={list.create}
            onDeleteTask={list.remove}
            autoEditItemId={list.autoEditId}
            onAutoEditConsumed={list.consumeAutoEdit}
          />
        )}
      </PageBlock>
    </ListPage>
  );
}
