import type { EntityType, Task } from '../platform';
import { hasTextFocus } from './text-focus';
import type { CommandContext } from './types';

/** The file a file or clipboard command acts on. */
export interface FileTarget {
  type: EntityType;
  id: string;
  path: string;
  title: string;
}

/** True for a task context menu; otherwise while a task is open and no text field has focus. */
export function taskTest(context: CommandContext): boolean {
  const target = context.getContextMenuTarget();
  if (target) return target.type === 'task';
  return context.selectedTaskId !== null && !hasTextFocus();
}

/** True for any context menu; otherwise while a task is open and no text field has focus. */
export function fileTest(context: CommandContext): boolean {
  if (context.getContextMenuTarget()) return true;
  return context.selectedTaskId !== null && !hasTextFocus();
}

/** The context menu's task, else the open task. */
export function targetTask(context: CommandContext): Task | null {
  const target = context.getContextMenuTarget();
  if (target?.type === 'task') return target.entity;
  return context.getSelectedTask();
}

/** The context menu's entity of any type, else the open task. */
export function targetFile(context: CommandContext): FileTarget | null {
  const target = context.getContextMenuTarget();
  const entity = target ? target.entity : context.getSelectedTask();
  if (!entity) return null;
  return { type: target?.type ?? 'task', id: entity.id, path: entity.path, title: entity.title };
}

/** Fails the command when there is nothing to act on, so the surface can say so. */
export function requireTarget<T>(value: T | null): T {
  if (value === null) throw new Error('No task selected');
  return value;
}
