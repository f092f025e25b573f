import { useQuery } from '@tanstack/react-query';
import { Command as Cmdk } from 'cmdk';
import { Calendar, Flag, Hourglass } from 'lucide-react';
import { Dialog } from 'radix-ui';
import {
  useDeferredValue,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from 'react';
import { useText } from '../text/use-text';
import { useCommandContext } from '../commands/use-commands';
import { StatusPill } from '../components/card/StatusPill';
import { areasQuery, projectsQuery, tasksQuery } from '../data/vault-queries';
import type { Area, Project, Task } from '../platform';
import { rankByTitle } from '../rules/fuzzy-rank';
import { taskHome } from '../rules/task-home';
import { focusTaskRow } from '../state/actions';
import { useUiStore } from '../state/ui-store';
import { formatRelativeDate, isOverdueDate } from '../text/dates';
import { taskStatusColor, taskStatusLabelKey } from '../text/statuses';
import { keepPlacedFocus } from './overlay-focus';
import { placeName } from './place-name';

export const QUICK_SEARCH_LIMIT = 50;

function Meta({
  icon,
  children,
  className = '',
}: {
  icon?: ReactNode;
  children: ReactNode;
  className?: string;
}) {
  return (
    <span className={`inline-flex items-center gap-1 whitespace-nowrap ${className}`}>
      {icon}
      {children}
    </span>
  );
}

function ResultRow({ task, projects, areas }: { task: Task; projects: Project[]; areas: Area[] }) {
  const t = useText();
  const place = placeName(task, projects, areas);
  const finished = task.status === 'done' || task.status === 'dropped';
  const parts: ReactNode[] = [
    <StatusPill key="status" color={taskStatusColor(task.status)}>
      {t(taskStatusLabelKey(task.status))}
    </StatusPill>,
  ];
  if (place) parts.push(<Meta key="place">{place}</Meta>);
  if (task.scheduled) {
    parts.push(
      <Meta key="scheduled" icon={<Calendar size={12} aria-hidden />}>
        {formatRelativeDate(task.scheduled)}
      </Meta>,
    );
  }
  if (task.due) {
    const overdue = !finished && isOverdueDate(task.due);
    parts.push(
      <Meta
        key="due"
        icon={<Flag size={12} aria-hidden />}
        className={overdue ? 'text-danger' : ''}
      >
        {formatRelativeDate(task.due)}
      </Meta>,
    );
  }
  if (task.deferUntil) {
    parts.push(
      <Meta key="defer" icon={<Hourglass size={12} aria-hidden />}>
        {formatRelativeDate(task.deferUntil)}
      </Meta>,
    );
  }
  return (
    <div className="flex min-w-0 flex-col gap-1">
      <span className="truncate text-[13px]">{task.title}</span>
      <span className="flex min-w-0 items-center gap-1.5 text-[11px] text-muted">
        {parts.flatMap((part, index) =>
          index === 0
            ? [part]
            : [
                <span key={`dot-${index}`} aria-hidden>
                  ·
                </span>,
                part,
              ],
        )}
      </span>
    </div>
  );
}

/** Finds any task by its title and jumps to it. */
export function QuickSearch() {
  const t = useText();
  const open = useUiStore((state) => state.quickSearchOpen);
  const setOpen = useUiStore((state) => state.setQuickSearchOpen);
  const context = useCommandContext();
  const [query, setQuery] = useState('');
  const deferredQuery = useDeferredValue(query);
  const tasks = useQuery({ ...tasksQuery, enabled: open }).data;
  const projects = useQuery({ ...projectsQuery, enabled: open }).data ?? [];
  const areas = useQuery({ ...areasQuery, enabled: open }).data ?? [];

  const results = useMemo(
    () => (open && tasks ? rankByTitle(tasks, deferredQuery, QUICK_SEARCH_LIMIT) : []),
    [open, tasks, deferredQuery],
  );
  // The highlighted result. The results trail the field while React defers them, and the list
  // would keep highlighting (and scroll to) an earlier result that now ranks far down: each new
  // ranking starts again at its best match, at the top.
  const [highlighted, setHighlighted] = useState('');
  const list = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    setHighlighted(results[0]?.id ?? '');
    if (list.current) list.current.scrollTop = 0;
  }, [results]);

  const close = (next: boolean) => {
    setOpen(next);
    if (!next) setQuery('');
  };

  const choose = (task: Task) => {
    const home = taskHome(task, projects, areas);
    if (home.type === 'nav') context.navigateToView(home.id);
    else if (home.type === 'project') context.navigateToProject(home.id);
    else if (home.type === 'area') context.navigateToArea(home.id);
    else context.navigateToNoArea();
    context.openTask(task.id);
    close(false);
    // The keyboard carries on in the list: the task's row is selected there and has the focus.
    focusTaskRow(task.id);
  };

  const searching = query.trim() !== '';
  return (
    <Dialog.Root open={open} onOpenChange={close}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-40 bg-black/30" />
        <Dialog.Content
          data-testid="quick-search"
          onCloseAutoFocus={keepPlacedFocus}
          className="fixed inset-x-0 top-[15vh] z-50 mx-auto w-[min(620px,90vw)] overflow-hidden rounded-xl border border-line bg-app shadow-[var(--shadow)]"
        >
          <Dialog.Title className="sr-only">{t('quickSearch.title')}</Dialog.Title>
          <Dialog.Description className="sr-only">
            {t('quickSearch.description')}
          </Dialog.Description>
          <Cmdk
            shouldFilter={false}
            vimBindings={false}
            loop
            label={t('quickSearch.title')}
            value={highlighted}
            onValueChange={setHighlighted}
          >
            <Cmdk.Input
              value={query}
              onValueChange={setQuery}
              placeholder={t('quickSearch.placeholder')}
              className={`h-11 w-full bg-transparent px-4 text-[14px] outline-none placeholder:text-faint ${searching ? 'border-b border-line' : ''}`}
            />
            {searching && (
              <Cmdk.List
                ref={list}
                // The text the shown results answer; it trails the field while React defers.
                data-results-for={deferredQuery}
                className="max-h-[min(440px,60vh)] overflow-y-auto p-1.5"
              >
                <Cmdk.Empty className="px-3 py-6 text-center text-[13px] text-muted">
                  {t('quickSearch.noResults')}
                </Cmdk.Empty>
                {results.map((task) => (
                  <Cmdk.Item
                    key={task.id}
                    value={task.id}
                    data-task-result={task.id}
                    onSelect={() => choose(task)}
                    className="flex cursor-default rounded-md px-2.5 py-1.5 data-[selected=true]:bg-selected"
                  >
                    <ResultRow task={task} projects={projects} areas={areas} />
                  </Cmdk.Item>
                ))}
              </Cmdk.List>
            )}
          </Cmdk>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
