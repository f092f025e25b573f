import { ChevronDown } from 'lucide-react';
import { DropdownMenu } from 'radix-ui';
import { Fragment } from 'react';
import { useText } from '../text/use-text';
import type { Project } from '../platform';
import { useUpdateProject } from '../data/use-writes';
import { PROJECT_STATUS_GROUPS, projectStatusColor, projectStatusLabelKey } from '../text/statuses';
import { StatusDot } from './StatusDot';

/** The project's status; choosing another one updates the project at once. */
export function ProjectStatusMenu({ project }: { project: Project }) {
  const t = useText();
  const update = useUpdateProject();
  const current = project.status ?? 'in-progress';
  return (
    <DropdownMenu.Root>
      <DropdownMenu.Trigger asChild>
        <button
          type="button"
          aria-label={t('view.projectStatus')}
          data-testid="project-status"
          className="inline-flex h-6 items-center gap-1.5 rounded-md border border-line px-2 text-xs text-fg hover:bg-hover"
        >
          <StatusDot color={projectStatusColor(current)} />
          {t(projectStatusLabelKey(current))}
          <ChevronDown size={12} className="text-faint" />
        </button>
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content
          align="end"
          sideOffset={4}
          className="z-50 min-w-40 rounded-lg border border-line bg-app p-1 text-[13px] shadow-[var(--shadow)]"
        >
          {PROJECT_STATUS_GROUPS.map((group, index) => (
            <Fragment key={group.join()}>
              {index > 0 && <DropdownMenu.Separator className="my-1 h-px bg-line" />}
              {group.map((status) => (
                <DropdownMenu.Item
                  key={status}
                  data-current={status === current || undefined}
                  data-testid={`project-status-${status}`}
                  onSelect={() => {
                    if (status !== project.status) update.mutate({ id: project.id, status });
                  }}
                  className="flex h-7 items-center gap-2 rounded-md px-2 outline-none data-[current]:bg-selected data-[highlighted]:bg-hover"
                >
                  <StatusDot color={projectStatusColor(status)} />
                  {t(projectStatusLabelKey(status))}
                </DropdownMenu.Item>
              ))}
            </Fragment>
          ))}
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}
