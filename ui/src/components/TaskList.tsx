import { useMemo, type MouseEvent } from 'react';
import { useText } from '../text/use-text';
import type { Task } from '../platform';
import { useListDragRegistry } from './list/drag-registry';
import { ItemList, type CreateTaskHandler } from './list/ItemList';
import { ListDragContext } from './list/ListDragContext';
import type { ListItem } from './list/ListRow';

export interface TaskListProps {
  /** The tasks in display order. */
  tasks: readonly Task[];
  containerId: string;
  /** The list's accessible name; "Tasks" when not given. */
  label?: string;
  /** The whole list in its new order, after Ctrl+Arrow or a drag within the list. */
  onTasksReorder: (tasks: Task[]) => void;
  onTaskTitleChange: (taskId: string, title: string) => void;
  onTaskStatusToggle: (taskId: string) => void;
  onCreateTask?: CreateTaskHandler;
  /** Deletes a task made with Ctrl+N whose first edit was cancelled. */
  onDeleteTask?: (taskId: string) => void;
  getContextName?: (task: Task) => string | null;
  showScheduled?: boolean;
  showDue?: boolean;
  selectedIndex?: number | null;
  onSelectedIndexChange?: (index: number | null) => void;
  autoEditItemId?: string | null;
  onAutoEditConsumed?: () => void;
  onTaskContextMenu?: (taskId: string, event: MouseEvent) => void;
}

/**
 * A keyboard-driven list of task rows. Inside a `ListDragContext` its rows drag to the
 * view's other lists; on its own it has a drag context of its own for reordering.
 */
export function TaskList(props: TaskListProps) {
  const { tasks, onTasksReorder } = props;
  const t = useText();
  const registry = useListDragRegistry();
  const items = useMemo<ListItem[]>(
    () => tasks.map((task) => ({ type: 'task', id: task.id, data: task })),
    [tasks],
  );
  const byKeys = (keys: readonly string[]) => {
    const byId = new Map(tasks.map((task) => [task.id, task]));
    return keys.flatMap((key) => byId.get(key) ?? []);
  };
  const list = (
    <ItemList
      {...props}
      items={items}
      label={props.label ?? t('list.label')}
      onStepReorder={(keys) => onTasksReorder(byKeys(keys))}
    />
  );
  if (registry) return list;
  return (
    <ListDragContext onTasksReorder={(_listId, reordered) => onTasksReorder(reordered)}>
      {list}
    </ListDragContext>
  );
}
