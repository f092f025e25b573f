import type { Area, Project, Task } from '../platform';

export function makeTask(fields: Partial<Task> & { id: string }): Task {
  return {
    path: `/vault/tasks/${fields.id}.md`,
    title: fields.id,
    status: 'inbox',
    createdAt: null,
    updatedAt: null,
    completedAt: null,
    due: null,
    scheduled: null,
    deferUntil: null,
    area: null,
    project: null,
    recurrence: null,
    recurrenceFrom: null,
    recurrenceStart: null,
    completedInstances: [],
    reminder: null,
    recurrenceProblem: null,
    body: '',
    conflicts: [],
    ...fields,
  };
}

export function makeProject(fields: Partial<Project> & { id: string }): Project {
  return {
    path: `/vault/projects/${fields.id}.md`,
    title: fields.id,
    status: null,
    area: null,
    startDate: null,
    endDate: null,
    description: null,
    blockedBy: null,
    body: '',
    ...fields,
  };
}

export function makeArea(fields: Partial<Area> & { id: string }): Area {
  return {
    path: `/vault/areas/${fields.id}.md`,
    title: fields.id,
    status: null,
    areaType: null,
    description: null,
    body: '',
    ...fields,
  };
}
