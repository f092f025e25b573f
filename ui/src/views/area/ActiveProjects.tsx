import { useText } from '../../text/use-text';
import type { Project } from '../../platform';
import type { EntitySelectors } from '../../data/selectors';
import { ProjectCard } from '../../components/card/ProjectCard';
import { PageBlock } from '../../components/PageBlock';
import { isActiveProject } from '../../rules/membership';
import { useNavigationStore } from '../../state/navigation-store';

interface ActiveProjectsProps {
  projects: readonly Project[];
  selectors: EntitySelectors;
}

/** The area's active projects as cards, one to three to a row by the page's width. */
export function ActiveProjects({ projects, selectors }: ActiveProjectsProps) {
  const t = useText();
  const navigate = useNavigationStore((state) => state.navigate);
  const active = projects.filter(isActiveProject);
  if (active.length === 0) return null;
  return (
    <PageBlock title={t('area.activeProjects')} testId="active-projects">
      <div className="grid grid-cols-[repeat(auto-fill,minmax(15rem,1fr))] gap-2.5">
        {active.map((project) => (
          <ProjectCard
            key={project.id}
            project={project}
            counts={selectors.getTaskCounts(project.id)}
            completion={selectors.getProjectCompletion(project.id)}
            onOpen={(id) => navigate({ type: 'project', id })}
          />
        ))}
      </div>
    </PageBlock>
  );
}
