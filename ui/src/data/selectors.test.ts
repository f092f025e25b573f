import { describe, expect, it } from 'vitest';
import { makeArea, makeProject, makeTask } from '../test-support/records';
import { createEntitySelectors } from './selectors';

const areas = [
  makeArea({ id: 'a1', title: 'Home' }),
  makeArea({ id: 'a2', title: 'Old', status: 'archived' }),
];
const projects = [
  makeProject({ id: 'p1', title: 'Home', area: '[[Home]]' }),
  makeProject({ id: 'p2', title: 'Home Renovation', status: 'paused' }),
];
const tasks = [
  makeTask({ id: 't1', project: '[[Home]]', status: 'done' }),
  makeTask({ id: 't2', project: '[[Home Renovation]]', status: 'ready' }),
  makeTask({ id: 't3', project: 'Home', status: 'dropped' }),
  makeTask({ id: 't4', area: '[[Home]]' }),
  makeTask({ id: 't5' }),
  makeTask({ id: 't6', project: '[[projects/Home.md|the house]]' }),
  makeTask({ id: 't7', area: '[[Home Renovation]]' }),
];
const select = createEntitySelectors(tasks, projects, areas);
const ids = (list: { id: string }[]) => list.map((entry) => entry.id);

describe('entity selectors', () => {
  it('collects by exact title, so Home never takes in Home Renovation tasks', () => {
    expect(ids(select.getTasksByProjectId('p1'))).toEqual(['t1', 't3', 't6']);
    expect(ids(select.getTasksByProjectId('p2'))).toEqual(['t2']);
  });

  it('counts done and dropped tasks as completed and rounds the share', () => {
    expect(select.getTaskCounts('p1')).toEqual({ taskCount: 3, completedTaskCount: 2 });
    expect(select.getProjectCompletion('p1')).toBe(67);
    expect(select.getProjectCompletion('p2')).toBe(0);
    expect(select.getProjectCompletion('nope')).toBe(0);
    expect(select.getTaskCounts('nope')).toEqual({ taskCount: 0, completedTaskCount: 0 });
  });

  it('finds direct area tasks, orphans and active entities', () => {
    expect(ids(select.getAreaDirectTasks('a1'))).toEqual(['t4']);
    expect(ids(select.getOrphanTasks())).toEqual(['t5']);
    expect(ids(select.getOrphanProjects())).toEqual(['p2']);
    expect(ids(select.getProjectsByAreaId('a1'))).toEqual(['p1']);
    expect(ids(select.getActiveProjects())).toEqual(['p1']);
    expect(ids(select.getActiveAreas())).toEqual(['a1']);
    expect(select.getProjectsByAreaId('unknown')).toEqual([]);
  });
});
