import { useDroppable } from '@dnd-kit/core';
import { useLayoutEffect, useRef } from 'react';
import { useText } from '../text/use-text';
import { dragIds } from '../rules/drag-ids';
import { useListDragRegistry, useListDragState } from './list/drag-registry';
import type { DraggableData } from './list/ListDragContext';

const NO_KEYS: readonly string[] = [];

interface DropZoneProps {
  /** The list this empty area stands for. */
  containerId: string;
  /** "section" for a view's sections, "project" for project groups. */
  kind: 'section' | 'project';
  /** The text while nothing is dragged over it. */
  emptyText?: string;
}

/** The place of an empty list: it reads "No tasks" and takes tasks dropped on it. */
export function DropZone({ containerId, kind, emptyText }: DropZoneProps) {
  const t = useText();
  const element = useRef<HTMLDivElement | null>(null);
  const registry = useListDragRegistry();
  const { gap } = useListDragState();
  const data: DraggableData = { type: 'empty-project', containerId };
  const { setNodeRef } = useDroppable({
    id: kind === 'section' ? dragIds.emptySection(containerId) : dragIds.emptyList(containerId),
    data,
  });
  // Registered like a list, so a task can be moved here with the keyboard as well.
  useLayoutEffect(
    () =>
      registry?.register(containerId, {
        element: () => element.current,
        keys: () => NO_KEYS,
        tasks: () => [],
        reordersItems: false,
      }),
    [registry, containerId],
  );
  const hovered = gap?.listId === containerId;
  return (
    <div
      ref={(node) => {
        element.current = node;
        setNodeRef(node);
      }}
      data-testid="drop-zone"
      data-container-id={containerId}
      data-hovered={hovered || undefined}
      className="mx-2 my-1 flex h-9 items-center justify-center rounded-md border border-dashed border-line text-[12px] text-faint transition-colors data-[hovered]:border-accent data-[hovered]:bg-selected data-[hovered]:text-accent"
    >
      {hovered ? t('list.dropHere') : (emptyText ?? t('list.noTasks'))}
    </div>
  );
}
