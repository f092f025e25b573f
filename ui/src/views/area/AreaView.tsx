import { useEffect, useMemo, useState } from 'react';
import { useText } from '../../text/use-text';
import type { Area } from '../../platform';
import type { EntitySelectors } from '../../data/selectors';
import { useEntitySelectors } from '../../data/use-entity-selectors';
import { CollapsibleNotes } from '../../components/CollapsibleNotes';
import { EmptyState } from '../../components/EmptyState';
import { ListPage } from '../../components/ListPage';
import { PageBlock } from '../../components/PageBlock';
import { notesText } from '../../rules/notes';
import { useTaskCreationStore } from '../../state/task-creation-store';
import { useViewMode } from '../../state/view-mode-store';
import { ActiveProjects } from './ActiveProjects';
import { AreaBoard } from './AreaBoard';
import { AreaLists } from './AreaLists';
import { useAreaLists } from './use-area-lists';

/** An area's page: its notes, its active projects, and its tasks as lists or a board. */
export function AreaView({ areaId }: { areaId: string }) {
  const t = useText();
  const selectors = useEntitySelectors();
  const area = selectors.getAreaById(areaId);
  if (!area) {
    return (
      <EmptyState title={t('area.notFound.title')} description={t('area.notFound.description')} />
    );
  }
  // A fresh page per area: notes, groups and board columns start as they do on opening.
  return <AreaPage key={area.id} area={area} selectors={selectors} />;
}

function AreaPage({ area, selectors }: { area: Area; selectors: EntitySelectors }) {
  const t = useText();
  const mode = useViewMode('area');
  const [autoEditId, setAutoEditId] = useState<string | null>(null);
  const projects = useMemo(() => selectors.getProjectsByAreaId(area.id), [selectors, area.id]);
  const tasksByProject = useMemo(
    () =>
      Object.fromEntries(
        projects.map((project) => [project.id, selectors.getTasksByProjectId(project.id)]),
      ),
    [selectors, projects],
  );
  const looseTasks = useMemo(() => selectors.getAreaDirectTasks(area.id), [selectors, area.id]);
  const lists = useAreaLists({ area, projects, tasksByProject, looseTasks });

  // New Task and Ctrl+N outside a list create a loose task of the area.
  const looseCreate = lists.createHandlers[lists.looseId];
  useEffect(() => {
    if (!looseCreate) return;
    const { registerViewDefault } = useTaskCreationStore.getState();
    registerViewDefault({ handler: looseCreate, onTaskCreated: setAutoEditId });
    return () => registerViewDefault(null);
  }, [looseCreate]);

  return (
    <ListPage testId="area-view" wide={mode === 'kanban'} gap>
      <CollapsibleNotes
        text={notesText(area.description, area.body)}
        title={t('area.notesTitle')}
      />
      <ActiveProjects projects={projects} selectors={selectors} />
      <PageBlock
        title={t(mode === 'kanban' ? 'area.tasksByStatus' : 'area.allProjects')}
        testId="area-tasks"
      >
        {mode === 'kanban' ? (
          <AreaBoard
            area={area}
            projects={projects}
            tasksByProject={tasksByProject}
            looseTasks={looseTasks}
          />
        ) : (
          <AreaLists
            lists={lists}
            projects={projects}
            selectors={selectors}
            autoEditId={autoEditId}
            onAutoEditConsumed={() => setAutoEditId(null)}
          />
        )}
      </PageBlock>
    </ListPage>
  );
}
