import { describe, expect, it } from 'vitest';
import {
  belongsToProject,
  completionPercent,
  isDirectAreaTask,
  isOrphanTask,
  projectInArea,
} from '../rules/membership';
import { makeArea, makeProject, makeTask } from '../test-support/records';
import { completionByProjectTitle, createEntitySelectors } from './selectors';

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
  makeTask({ id: 't8', project: '[[Gone]]', area: '[[Home]]' }),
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
    expect(ids(select.getAreaDirectTasks('a1'))).toEqual(['t4', 't8']);
    // No area is titled Home Renovation, so t7 names an area that is gone.
    expect(ids(select.getOrphanTasks())).toEqual(['t5', 't7']);
    expect(ids(select.getOrphanProjects())).toEqual(['p2']);
    expect(ids(select.getProjectsByAreaId('a1'))).toEqual(['p1']);
    expect(ids(select.getActiveProjects())).toEqual(['p1']);
    expect(ids(select.getActiveAreas())).toEqual(['a1']);
    expect(select.getProjectsByAreaId('unknown')).toEqual([]);
  });
});

describe('entity selector indexes', () => {
  // Two projects of one title, a title with a slash, and references of every shape.
  const manyAreas = [
    makeArea({ id: 'a1', title: 'Home' }),
    makeArea({ id: 'a2', title: 'Q1/Q2' }),
    makeArea({ id: 'a3', title: 'Home' }),
  ];
  const manyProjects = [
    makeProject({ id: 'p1', title: 'Home', area: 'areas/Home.md' }),
    makeProject({ id: 'p2', title: 'Home', area: '[[Q1/Q2|plans]]' }),
    makeProject({ id: 'p3', title: 'Q1/Q2', area: '[[Home Renovation]]' }),
    makeProject({ id: 'p4', title: 'Q2' }),
  ];
  const manyTasks = [
    makeTask({ id: 't1', project: '[[Home#Kitchen]]' }),
    makeTask({ id: 't2', project: '[[Q1/Q2]]', area: '[[Home]]' }),
    makeTask({ id: 't3', area: 'folder/Home.md' }),
    makeTask({ id: 't4', project: '[[Homework]]', status: 'done' }),
    makeTask({ id: 't5', project: 'Home', status: 'done' }),
    makeTask({ id: 't6', area: '[[Q1/Q2]]' }),
    makeTask({ id: 't7', project: '[[Gone]]', area: 'areas/Q1/Q2.md' }),
    makeTask({ id: 't8', project: 'projects/Gone.md', area: '[[Gone|away]]' }),
    makeTask({ id: 't9', project: 'projects/Q2.md', area: '[[Gone]]' }),
  ];
  const indexed = createEntitySelectors(manyTasks, manyProjects, manyAreas);

  it('agrees with the membership rule tested entity by entity', () => {
    for (const project of manyProjects) {
      const members = manyTasks.filter((task) => belongsToProject(task, project));
      expect(ids(indexed.getTasksByProjectId(project.id))).toEqual(ids(members));
      expect(indexed.getProjectCompletion(project.id)).toBe(completionPercent(members));
    }
    for (const area of manyAreas) {
      expect(ids(indexed.getProjectsByAreaId(area.id))).toEqual(
        ids(manyProjects.filter((project) => projectInArea(project, area))),
      );
      expect(ids(indexed.getAreaDirectTasks(area.id))).toEqual(
        ids(manyTasks.filter((task) => isDirectAreaTask(task, area, manyProjects))),
      );
    }
    expect(ids(indexed.getOrphanTasks())).toEqual(
      ids(manyTasks.filter((task) => isOrphanTask(task, manyProjects, manyAreas))),
    );
    // A path to a file of no area's title, a project and an area that are both gone, and a
    // project that never was, with no area.
    expect(ids(indexed.getOrphanTasks())).toEqual(['t4', 't7', 't8']);
  });

  it('hands out lists a caller may change without touching the index', () => {
    indexed.getTasksByProjectId('p1').pop();
    expect(ids(indexed.getTasksByProjectId('p1'))).toEqual(['t1', 't5']);
  });
});

describe('completionByProjectTitle', () => {
  it('gives every project title the completion of the tasks that name it', () => {
    const byTitle = completionByProjectTitle(tasks);
    for (const project of projects) {
      expect(byTitle[project.title] ?? 0).toBe(select.getProjectCompletion(project.id));
    }
    // A project titled like an object's built-in member has no tasks unless some name it.
    expect(completionByProjectTitle(tasks)['constructor']).toBeUndefined();
  });
});
