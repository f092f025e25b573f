import { SortableContext, verticalListSortingStrategy } from '@dnd-kit/sortable';
import { useVirtualizer } from '@tanstack/react-virtual';
import {
  useEffect,
  useId,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent,
  type MouseEvent,
} from 'react';
import { useTranslation } from 'react-i18next';
import { useTaskCreationStore } from '../../state/task-creation-store';
import { useTaskDetailStore } from '../../state/task-detail-store';
import type { Task } from '../../platform';
import { dragIds } from '../../rules/drag-ids';
import { headingIdOfKey, reorderByStep } from '../../rules/order';
import { itemKey, type HeadingColor } from '../../rules/today-sections';
import { focusQuietly, hasPrimaryModifier } from '../keys';
import type { EditOutcome } from '../RowTitleInput';
import { useListDragRegistry, useListDragState } from './drag-registry';
import { listKeyCommand } from './list-keys';
import { GAP_MS, ListRow, ROW_HEIGHT, type ListItem, type RowHandlers } from './ListRow';
import { findScrollParent } from './scroll-parent';
import { useControllable } from './use-controllable';
import { useSameKeys } from './use-same-keys';
import { useStableCallback } from './use-stable-callback';

/** Creates a task after the given item key; yields the new id (possibly later). */
export type CreateTaskHandler = (afterKey: string | null) => Promise<string | null> | string | null;

/** Beyond this many rows only the visible ones (and a margin) are rendered. */
export const VIRTUAL_THRESHOLD = 150;
const OVERSCAN = 12;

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
  /** The item key being edited. */
  editingId?: string | null;
  onEditingIdChange?: (key: string | null) => void;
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
  const {
    items,
    containerId,
    label,
    getContextName,
    showScheduled = true,
    showDue = true,
    autoEditItemId,
  } = props;
  const { t } = useTranslation();
  const domPrefix = useId();
  const container = useRef<HTMLDivElement>(null);
  const registry = useListDragRegistry();
  const { gap, dropMark } = useListDragState();

  const [selectedIndex, setSelectedIndex] = useControllable<number | null>(
    props.selectedIndex,
    props.onSelectedIndexChange,
    null,
  );
  const [editingKey, setEditingKey] = useControllable<string | null>(
    props.editingId,
    props.onEditingIdChange,
    null,
  );
  // A task made here with Ctrl+N and not yet confirmed, and the selection before it.
  const created = useRef<{ id: string; previous: number | null } | null>(null);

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
  const indexOfKey = (key: string) => keys.indexOf(key);
  const selectedItem = selectedIndex === null ? null : (items[selectedIndex] ?? null);
  const selectedKey = selectedItem ? itemKey(selectedItem) : null;
  const selectedTaskId = selectedItem?.type === 'task' ? selectedItem.id : null;

  // Everything below reads the latest values through these refs or stable callbacks.
  const latest = useRef({ items, keys, props, selectedIndex, selectedKey });
  useLayoutEffect(() => {
    latest.current = { items, keys, props, selectedIndex, selectedKey };
  });

  // ---- rendering window ----
  const virtual = items.length > VIRTUAL_THRESHOLD;
  const [scroller, setScroller] = useState<HTMLElement | null>(null);
  const [scrollMargin, setScrollMargin] = useState(0);
  useLayoutEffect(() => {
    if (container.current) setScroller(findScrollParent(container.current));
  }, []);
  // Where the list starts inside the scrolled content; rows above it (other sections) move it.
  useLayoutEffect(() => {
    const list = container.current;
    if (!virtual || !scroller || !list) return;
    const measure = () =>
      setScrollMargin(
        Math.round(
          list.getBoundingClientRect().top -
            scroller.getBoundingClientRect().top +
            scroller.scrollTop,
        ),
      );
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(measure);
    observer.observe(scroller);
    if (scroller.firstElementChild) observer.observe(scroller.firstElementChild);
    return () => observer.disconnect();
  }, [virtual, scroller]);
  const virtualizer = useVirtualizer({
    count: items.length,
    getScrollElement: () => scroller,
    estimateSize: () => ROW_HEIGHT,
    overscan: OVERSCAN,
    scrollMargin,
    enabled: virtual,
  });
  const indexes = virtual
    ? virtualizer.getVirtualItems().map((entry) => entry.index)
    : items.map((_, index) => index);

  // ---- selection follow-ups ----
  useEffect(() => {
    if (selectedIndex !== null && selectedIndex >= items.length) {
      setSelectedIndex(items.length > 0 ? items.length - 1 : null);
    }
  });

  useEffect(() => {
    if (selectedTaskId) useTaskDetailStore.getState().setOpenTaskId(selectedTaskId);
  }, [selectedTaskId]);

  const createAfter = useStableCallback(async (afterKey: string | null) => {
    const id = await latest.current.props.onCreateTask?.(afterKey);
    return id ?? null;
  });
  const selectByIndex = useStableCallback((index: number) => setSelectedIndex(index));
  // A task the New Task command made is abandoned when its first edit is cancelled.
  const adoptDraft = (key: string) => {
    if (useTaskCreationStore.getState().takeDraft(key)) {
      created.current = { id: key, previous: latest.current.selectedIndex };
    }
  };
  const editByKey = useStableCallback((key: string) => {
    adoptDraft(key);
    setEditingKey(key);
  });

  useEffect(() => {
    if (!selectedKey) return;
    useTaskCreationStore.getState().activateList(containerId, {
      handler: createAfter,
      selectedTaskId: selectedKey,
      setEditingTaskId: editByKey,
      setSelectedIndex: selectByIndex,
      taskCount: items.length,
    });
  }, [containerId, selectedKey, items.length, createAfter, editByKey, selectByIndex]);
  useEffect(() => {
    if (selectedKey) return;
    useTaskCreationStore.getState().deactivateList(containerId);
  }, [containerId, selectedKey]);
  useEffect(() => () => useTaskCreationStore.getState().deactivateList(containerId), [containerId]);

  // The row being edited is the selected one, wherever the edit came from.
  useEffect(() => {
    if (editingKey === null) return;
    const index = indexOfKey(editingKey);
    if (index >= 0 && index !== selectedIndex) setSelectedIndex(index);
  });

  useEffect(() => {
    if (!autoEditItemId) return;
    const index = keys.indexOf(autoEditItemId);
    if (index < 0) return;
    adoptDraft(autoEditItemId);
    setSelectedIndex(index);
    setEditingKey(autoEditItemId);
    latest.current.props.onAutoEditConsumed?.();
    // eslint-disable-next-line react-hooks/exhaustive-deps -- runs when the id or the rows change
  }, [autoEditItemId, keys]);

  // Asked to take the focus on a task's row (after quick search, or leaving the detail panel).
  const rowFocusRequest = useTaskDetailStore((state) => state.rowFocusRequest);
  useEffect(() => {
    if (rowFocusRequest === null) return;
    const index = keys.indexOf(rowFocusRequest);
    if (index < 0) return;
    useTaskDetailStore.getState().clearRowFocusRequest(rowFocusRequest);
    setSelectedIndex(index);
    focusQuietly(container.current);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- runs when the request or the rows change
  }, [rowFocusRequest, keys]);

  // A task dropped (or moved by key) into this list is selected here.
  useEffect(() => {
    if (dropMark?.listId !== containerId) return;
    const index = keys.indexOf(dropMark.taskId);
    if (index < 0) return;
    setSelectedIndex(index);
    focusQuietly(container.current);
    registry?.consumeDropMark(containerId);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- runs when the mark or the rows change
  }, [dropMark, keys, containerId, registry]);

  useEffect(() => {
    if (selectedIndex === null || selectedIndex >= items.length) return;
    if (virtual) {
      virtualizer.scrollToIndex(selectedIndex, { align: 'auto' });
      return;
    }
    container.current
      ?.querySelector(`[data-index="${selectedIndex}"]`)
      ?.scrollIntoView({ block: 'nearest', behavior: 'smooth' });
    // eslint-disable-next-line react-hooks/exhaustive-deps -- only a new selection scrolls
  }, [selectedIndex]);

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
  const endEdit = useStableCallback((key: string, outcome: EditOutcome) => {
    setEditingKey(null);
    const made = created.current;
    if (made?.id === key) {
      created.current = null;
      if (outcome === 'cancelled') {
        latest.current.props.onDeleteTask?.(key);
        setSelectedIndex(made.previous);
        return;
      }
    }
    const index = latest.current.keys.indexOf(key);
    if (index >= 0) setSelectedIndex(index);
  });

  const handlers: RowHandlers = {
    select: useStableCallback((key: string) => {
      const index = latest.current.keys.indexOf(key);
      if (index < 0) return;
      setSelectedIndex(index);
      focusQuietly(container.current);
    }),
    startEdit: useStableCallback((key: string) => setEditingKey(key)),
    endEdit,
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
  const createFromList = async () => {
    const previous = selectedIndex;
    const id = await createAfter(selectedKey);
    if (!id) return;
    created.current = { id, previous };
    setEditingKey(id);
  };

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
        if (selectedKey) setEditingKey(selectedKey);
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
        void createFromList();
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
