import { SortableContext, verticalListSortingStrategy } from '@dnd-kit/sortable';
import {
  useId,
  useLayoutEffect,
  useMemo,
  useRef,
  type KeyboardEvent,
  type MouseEvent,
} from 'react';
import { useText } from '../../text/use-text';
import type { Task } from '../../platform';
import { dragIds } from '../../rules/drag-ids';
import { headingIdOfKey, reorderByStep } from '../../rules/order';
import { itemKey, type HeadingColor } from '../../rules/today-sections';
import { focusQuietly, hasPrimaryModifier } from '../keys';
import type { EditOutcome } from '../RowTitleInput';
import { useListDragRegistry, useListDragState } from './drag-registry';
import { listKeyCommand } from './list-keys';
import { GAP_MS, ListRow, ROW_HEIGHT, type ListItem, type RowHandlers } from './ListRow';
import { useControllable } from './use-controllable';
import { useListCreation } from './use-list-creation';
import { useListMode } from './use-list-mode';
import { useListWindow } from './use-list-window';
import { useSameKeys } from './use-same-keys';
import { useSelectionFollowUps } from './use-selection-follow-ups';
import { useStableCallback } from './use-stable-callback';

/** Creates a task after the given item key; yields the new id (possibly later). */
export type CreateTaskHandler = (afterKey: string | null) => Promise<string | null> | string | null;

export interface ItemListProps {
  items: readonly ListItem[];
  containerId: string;
  /** The list's accessible name. */
  label: string;
  /** Reordering with Ctrl+Arrow: the keys in new order, the moved key and the key it moved onto. */
  onStepReorder: (keys: string[], movedKey: string, targetKey: string) => void;
  onTaskTitleChange: (taskId: string, title: string) => void;
  onTaskStatusToggle: (taskId: string) => void;
  onCreateTask?: CreateTaskHandler;
  onDeleteTask?: (taskId: string) => void;
  getContextName?: (task: Task) => string | null;
  showScheduled?: boolean;
  showDue?: boolean;
  selectedIndex?: number | null;
  onSelectedIndexChange?: (index: number | null) => void;
  autoEditItemId?: string | null;
  onAutoEditConsumed?: () => void;
  onTaskContextMenu?: (taskId: string, event: MouseEvent) => void;
  onHeadingTitleChange?: (headingId: string, title: string) => void;
  onHeadingColorChange?: (headingId: string, color: HeadingColor) => void;
  onHeadingDelete?: (headingId: string) => void;
}

/**
 * The keyboard-driven list behind `TaskList` and `SectionItemList`: one focusable listbox
 * whose rows are selected with the arrows, edited in place, reordered with Ctrl+Arrow,
 * dragged, and rendered only where visible when the list is long.
 */
export function ItemList(props: ItemListProps) {
  const { items, containerId, label, getContextName, showScheduled = true, showDue = true } = props;
  const t = useText();
  const domPrefix = useId();
  const container = useRef<HTMLDivElement>(null);
  const registry = useListDragRegistry();
  const { gap } = useListDragState();

  const [selectedIndex, setSelectedIndex] = useControllable<number | null>(
    props.selectedIndex,
    props.onSelectedIndexChange,
    null,
  );

  const keys = useSameKeys(useMemo(() => items.map(itemKey), [items]));
  const sortableIds = useMemo(
    () =>
      keys.map((key) => {
        const headingId = headingIdOfKey(key);
        return headingId === null
          ? dragIds.listTask(containerId, key)
          : dragIds.listHeading(containerId, headingId);
      }),
    [keys, containerId],
  );
  const selectedItem = selectedIndex === null ? null : (items[selectedIndex] ?? null);
  const selectedKey = selectedItem ? itemKey(selectedItem) : null;
  const selectedTaskId = selectedItem?.type === 'task' ? selectedItem.id : null;

  // Everything below reads the latest values through these refs or stable callbacks.
  const latest = useRef({ items, keys, props });
  useLayoutEffect(() => {
    latest.current = { items, keys, props };
  });
  const selectByIndex = useStableCallback((index: number | null) => setSelectedIndex(index));
  const createAfter = useStableCallback(async (afterKey: string | null) => {
    const id = await latest.current.props.onCreateTask?.(afterKey);
    return id ?? null;
  });

  const indexes = useListWindow(container, items.length, selectedIndex);
  const { editingKey, dispatch, open, create } = useListMode({
    containerId,
    keys,
    selectedIndex,
    setSelectedIndex: selectByIndex,
    createAfter,
    deleteTask: (key) => latest.current.props.onDeleteTask?.(key),
  });
  useSelectionFollowUps({
    container,
    containerId,
    keys,
    selectedIndex,
    selectedTaskId,
    setSelectedIndex: selectByIndex,
  });
  useListCreation({
    containerId,
    keys,
    selectedKey,
    createAfter,
    open,
    selectByIndex,
    autoEditItemId: props.autoEditItemId,
    onAutoEditConsumed: () => latest.current.props.onAutoEditConsumed?.(),
  });

  // ---- drag registration ----
  useLayoutEffect(() => {
    if (!registry) return;
    return registry.register(containerId, {
      element: () => container.current,
      keys: () => latest.current.keys,
      tasks: () =>
        latest.current.items.flatMap((item) => (item.type === 'task' ? [item.data] : [])),
      reordersItems: items.some((item) => item.type === 'heading') || !!props.onHeadingDelete,
    });
  }, [registry, containerId, items, props.onHeadingDelete]);

  // ---- rows ----
  const handlers: RowHandlers = {
    select: useStableCallback((key: string) => {
      const index = latest.current.keys.indexOf(key);
      if (index < 0) return;
      setSelectedIndex(index);
      focusQuietly(container.current);
    }),
    startEdit: useStableCallback((key: string) => dispatch({ type: 'edit-started', key })),
    endEdit: useStableCallback((key: string, outcome: EditOutcome) =>
      dispatch({ type: 'edit-ended', key, outcome }),
    ),
    beforeEditEnds: useStableCallback(() => focusQuietly(container.current)),
    taskTitle: useStableCallback((id: string, title: string) =>
      latest.current.props.onTaskTitleChange(id, title),
    ),
    toggle: useStableCallback((id: string) => latest.current.props.onTaskStatusToggle(id)),
    taskMenu: useStableCallback((id: string, event: MouseEvent) =>
      latest.current.props.onTaskContextMenu?.(id, event),
    ),
    headingTitle: useStableCallback((id: string, title: string) =>
      latest.current.props.onHeadingTitleChange?.(id, title),
    ),
    headingColor: useStableCallback((id: string, color: HeadingColor) =>
      latest.current.props.onHeadingColorChange?.(id, color),
    ),
    headingDelete: useStableCallback((id: string) => latest.current.props.onHeadingDelete?.(id)),
  };
  const stableHandlers = useRef(handlers).current;

  // ---- keys ----
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (editingKey !== null) return;
    const command = listKeyCommand(
      {
        key: event.key,
        primary: hasPrimaryModifier(event),
        shift: event.shiftKey,
        alt: event.altKey,
      },
      { count: items.length, selectedIndex, selectedType: selectedItem?.type ?? null },
    );
    if (!command) return;
    if (command.type === 'create') {
      if (event.defaultPrevented || !props.onCreateTask) return;
      // The window's New Task shortcut must not create a second task.
      event.stopPropagation();
    }
    event.preventDefault();
    switch (command.type) {
      case 'select':
        setSelectedIndex(command.index);
        break;
      case 'reorder': {
        if (!selectedKey || selectedIndex === null) break;
        const next = reorderByStep(keys, selectedKey, command.step);
        if (!next) break;
        props.onStepReorder(next, selectedKey, keys[selectedIndex + command.step]!);
        setSelectedIndex(selectedIndex + command.step);
        break;
      }
      case 'move-to-list':
        if (selectedTaskId)
          registry?.moveToAdjacentList(containerId, selectedTaskId, command.direction);
        break;
      case 'edit':
        if (selectedKey) dispatch({ type: 'edit-started', key: selectedKey });
        break;
      case 'clear':
        setSelectedIndex(null);
        break;
      case 'toggle':
        if (selectedTaskId) props.onTaskStatusToggle(selectedTaskId);
        break;
      case 'delete-heading':
        if (selectedItem?.type === 'heading') props.onHeadingDelete?.(selectedItem.id);
        break;
      case 'create':
        void create(selectedKey);
        break;
    }
  };

  const gapIndex =
    gap?.listId === containerId
      ? gap.beforeKey === null || keys.indexOf(gap.beforeKey) < 0
        ? items.length
        : keys.indexOf(gap.beforeKey)
      : null;
  const rowDomId = (index: number) => `${domPrefix}-row-${index}`;

  return (
    <div
      ref={container}
      role="listbox"
      tabIndex={0}
      aria-label={label}
      aria-describedby={`${domPrefix}-keys`}
      aria-activedescendant={selectedIndex !== null ? rowDomId(selectedIndex) : undefined}
      data-testid="task-list"
      data-container-id={containerId}
      data-drop-gap={gapIndex ?? undefined}
      className="task-list relative py-1"
      onKeyDown={onKeyDown}
      onBlur={(event) => {
        // The detail panel keeps its task; only the list's own selection goes.
        if (!event.currentTarget.contains(event.relatedTarget as Node | null)) {
          setSelectedIndex(null);
        }
      }}
    >
      <span id={`${domPrefix}-keys`} hidden>
        {t('list.keysHint')}
      </span>
      <SortableContext items={sortableIds} strategy={verticalListSortingStrategy}>
        <div
          className="relative"
          style={{
            height: (items.length + (gapIndex === null ? 0 : 1)) * ROW_HEIGHT,
            transition: `height ${GAP_MS}ms ease`,
          }}
        >
          {indexes.map((index) => {
            const item = items[index]!;
            const key = itemKey(item);
            return (
              <ListRow
                key={key}
                index={index}
                item={item}
                containerId={containerId}
                domId={rowDomId(index)}
                top={index * ROW_HEIGHT}
                shifted={gapIndex !== null && index >= gapIndex}
                selected={index === selectedIndex}
                editing={key === editingKey}
                contextName={
                  item.type === 'task' && getContextName ? getContextName(item.data) : null
                }
                showScheduled={showScheduled}
                showDue={showDue}
                handlers={stableHandlers}
              />
            );
          })}
        </div>
      </SortableContext>
    </div>
  );
}
