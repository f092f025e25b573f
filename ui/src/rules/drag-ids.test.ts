import { describe, expect, it } from 'vitest';
import {
  dragIds,
  isLooseTasksContainer,
  looseTasksContainer,
  parseCalendarCardId,
} from './drag-ids';

describe('drag identities', () => {
  it('decodes a calendar card id whose task id holds dashes', () => {
    const id = dragIds.calendarCard('2025-03-10', 'task-1-a');
    expect(id).toBe('calendar-task-2025-03-10-task-1-a');
    expect(parseCalendarCardId(id)).toEqual({ date: '2025-03-10', taskId: 'task-1-a' });
    expect(parseCalendarCardId('calendar-task-2025-3-10-x')).toBeNull();
  });

  it('marks loose-tasks sections by their prefix', () => {
    expect(looseTasksContainer('orphan')).toBe('__loose-tasks-orphan__');
    expect(isLooseTasksContainer(looseTasksContainer('a1'))).toBe(true);
    expect(isLooseTasksContainer('project-a1')).toBe(false);
  });
});
