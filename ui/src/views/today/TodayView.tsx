import { Flag, Sun, Sunrise } from 'lucide-react';
import type { ReactNode } from 'react';
import { useText } from '../../text/use-text';
import { EmptyState } from '../../components/EmptyState';
import { ListPage } from '../../components/ListPage';
import { ListDragContext } from '../../components/list/ListDragContext';
import { SectionItemList } from '../../components/SectionItemList';
import { TaskList } from '../../components/TaskList';
import { TaskSection } from '../../components/TaskSection';
import type { TodaySectionId } from '../../rules/today-sections';
import { useToday } from './use-today';

/**
 * The day's plan: what is scheduled for today (with the user's headings), what is overdue
 * or due today, and what became available today. Only the first section takes drops.
 */
export function TodayView() {
  const t = useText();
  const today = useToday();
  const listProps = {
    onTaskTitleChange: today.rename,
    onTaskStatusToggle: today.toggle,
    onDeleteTask: today.remove,
    getContextName: today.contextName,
    autoEditItemId: today.autoEditId,
    onAutoEditConsumed: today.consumeAutoEdit,
  };
  const otherSection = (
    id: Exclude<TodaySectionId, 'scheduled-today'>,
    title: string,
    icon: ReactNode,
    tasks: typeof today.overdue,
  ) =>
    tasks.length > 0 && (
      <TaskSection id={id} title={title} icon={icon} taskCount={tasks.length} empty={false}>
        <TaskList
          {...listProps}
          tasks={tasks}
          containerId={id}
          label={title}
          onTasksReorder={(reordered) => today.reorderTasks(id, reordered)}
          onCreateTask={today.creators[id]}
        />
      </TaskSection>
    );

  const nothingToday =
    today.items.length === 0 && today.overdue.length === 0 && today.available.length === 0;
  return (
    <ListPage testId="today-view">
      <ListDragContext
        canDropInContainer={today.canDropIn}
        onTaskMove={today.moveTask}
        onItemsReorder={today.reorderItems}
        onTasksReorder={(section, reordered) =>
          today.reorderTasks(section as TodaySectionId, reordered)
        }
      >
        <TaskSection
          id="scheduled-today"
          title={t('today.scheduled')}
          icon={<Sun size={14} className="text-[color:var(--heading-amber-dot)]" />}
          taskCount={today.taskCount}
          empty={today.items.length === 0}
          onAddHeading={today.addHeading}
          onAddTask={() => void today.addTask()}
        >
          <SectionItemList
            {...listProps}
            items={today.items}
            containerId="scheduled-today"
            label={t('today.scheduled')}
            showScheduled={false}
            onItemsReorder={today.reorderItems}
            onCreateTask={today.creators['scheduled-today']}
            onHeadingTitleChange={today.renameHeading}
            onHeadingColorChange={today.recolorHeading}
            onHeadingDelete={today.deleteHeading}
          />
        </TaskSection>
        {otherSection(
          'overdue-due-today',
          t('today.overdue'),
          <Flag size={14} className="text-[color:var(--danger)]" />,
          today.overdue,
        )}
        {otherSection(
          'became-available-today',
          t('today.available'),
          <Sunrise size={14} className="text-[color:var(--heading-teal-dot)]" />,
          today.available,
        )}
      </ListDragContext>
      {nothingToday && !today.isLoading && (
        <EmptyState title={t('today.empty.title')} description={t('today.empty.description')} />
      )}
    </ListPage>
  );
}
