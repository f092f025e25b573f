import { commands } from '../data/command-access';
import { emit, type Area, type Project, type Task } from '../platform';
import { logger } from '../system/logger';
import type { EntryFields } from './entry-form';

const titleOf = (entities: readonly { id: string; title: string }[], id: string | null) =>
  id === null ? null : (entities.find((entity) => entity.id === id)?.title ?? null);

/**
 * Creates the task, writes the notes as its body, then tells every window about it.
 * Resolves with the created task, or null when nothing was created; the form then stays
 * open with everything typed. The core stores project and area as links to their titles.
 */
export async function saveEntry(
  fields: EntryFields,
  projects: readonly Project[],
  areas: readonly Area[],
): Promise<Task | null> {
  const title = fields.title.trim();
  if (!title) return null;
  try {
    const created = await commands.createTask({
      title,
      status: fields.status,
      projectId: titleOf(projects, fields.projectId),
      areaId: titleOf(areas, fields.areaId),
      scheduled: fields.scheduled,
      due: fields.due,
      deferUntil: fields.deferUntil,
      reminder: fields.reminder,
    });
    if (created.status === 'error') {
      logger.error('Failed to create task', created.error);
      return null;
    }
    const task = created.data;
    const notes = fields.notes.trim();
    if (notes) {
      const withBody = await commands.updateTask({
        id: task.id,
        body: notes,
        title: null,
        status: null,
        project: null,
        area: null,
        scheduled: null,
        due: null,
        deferUntil: null,
      });
      if (withBody.status === 'error') logger.warn('Failed to add body to task', withBody.error);
    }
    // Other windows learn of the task as first created; the watcher brings the body.
    await emit('task-created', task).catch((error: unknown) =>
      logger.warn('Failed to announce the new task', error),
    );
    logger.info('Task created via quick pane', { id: task.id });
    return task;
  } catch (error) {
    logger.error('Unexpected error creating task', error);
    return null;
  }
}
