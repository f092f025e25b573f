import type { MouseEvent } from 'react';
import { useText } from '../text/use-text';
import type { Task } from '../platform';
import type { HeadingColor } from '../rules/today-sections';
import { useListDragRegistry } from './list/drag-registry';
import { ItemList, type CreateTaskHandler } from './list/ItemList';
import { ListDragContext } from './list/ListDragContext';
import type { ListItem } from './list/ListRow';

export interface SectionItemListProps {
  /** Tasks and headings in display order. */
  items: readonly ListItem[];
  containerId: string;
  label?: string;
  /** A reorder by drag or Ctrl+Arrow: the moved item key and the key it landed on. */
  onItemsReorder: (containerId: string, draggedKey: string, targetKey: string) => void;
  onTaskTitleChange: (taskId: string, title: string) => void;
  onTaskStatusToggle: (taskId: string) => void;
  onCreateTask?: CreateTaskHandler;
  onDeleteTask?: (taskId: string) => void;
  onHeadingTitleChange: (headingId: string, title: string) => void;
  onHeadingColorChange: (headingId: string, color: HeadingColor) => void;
  onHeadingDelete: (headingId: string) => void;
  getContextName?: (task: Task) => string | null;
  showScheduled?: boolean;
  showDue?: boolean;
  autoEditItemId?: string | null;
  onAutoEditConsumed?: () => void;
  onTaskContextMenu?: (taskId: string, event: MouseEvent) => void;
}

/** A task list with headings among its rows (Today's first section). */
export function SectionItemList(props: SectionItemListProps) {
  const { containerId, onItemsReorder } = props;
  const t = useText();
  const registry = useListDragRegistry();
  const list = (
    <ItemList
      {...props}
      label={props.label ?? t('list.label')}
      onStepReorder={(_keys, moved, target) => onItemsReorder(containerId, moved, target)}
    />
  );
  if (registry) return list;
  return <ListDragContext onItemsReorder={onItemsReorder}>{list}</ListDragContext>;
}
