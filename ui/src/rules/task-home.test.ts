import { describe, expect, it } from 'vitest';
import type { Task } from '../platform';
import { makeArea, makeProject, makeTask } from '../test-support/records';
import { belongsToProject, isDirectAreaTask, isOrphanTask } from './membership';
import { taskHome, type TaskHome } from './task-home';

const areas = [makeArea({ id: 'home', title: 'Home' })];
const projects = [
  makeProject({ id: 'shed', title: 'Garden Shed', area: '[[Home]]' }),
  makeProject({ id: 'tax', title: 'Taxes' }),
];

/** The pages whose lists show the task, by the rule the views file tasks with. */
function listedOn(task: Task): TaskHome[] {
  return [
    ...projects
      .filter((p) => belongsToProject(task, p))
      .map((p) => ({ type: 'project', id: p.id }) as const),
    ...areas
      .filter((a) => isDirectAreaTask(task, a, projects))
      .map((a) => ({ type: 'area', id: a.id }) as const),
    ...(isOrphanTask(task, projects, areas) ? [{ type: 'no-area' } as const] : []),
  ];
}

describe('taskHome', () => {
  it.each<[string, string | null, string | null, TaskHome]>([
    ['an aliased link', '[[Garden Shed|Shed]]', null, { type: 'project', id: 'shed' }],
    ['a link to a heading', '[[Garden Shed#Plan]]', '[[Home]]', { type: 'project', id: 'shed' }],
    ['a link to the file', '[[projects/Garden Shed.md]]', null, { type: 'project', id: 'shed' }],
    ['a bare title', 'Taxes', '[[Home]]', { type: 'project', id: 'tax' }],
    ['an area and no project', null, '[[Home|House]]', { type: 'area', id: 'home' }],
    ['neither', null, null, { type: 'no-area' }],
    // References to what was deleted, or renamed by another program, fall through to what
    // is left, so the task is listed somewhere.
    ['a deleted area', null, '[[Garage]]', { type: 'no-area' }],
    ['a deleted area named by its file', null, 'areas/Garage.md', { type: 'no-area' }],
    ['a deleted project in a known area', '[[Pond]]', '[[Home]]', { type: 'area', id: 'home' }],
    ['a deleted project in a deleted area', '[[Pond]]', '[[Garage]]', { type: 'no-area' }],
    ['a deleted project and no area', '[[Pond]]', null, { type: 'no-area' }],
    [
      'a known project in a deleted area',
      '[[Taxes]]',
      '[[Garage]]',
      { type: 'project', id: 'tax' },
    ],
    ['an area named in other letters', null, '[[home]]', { type: 'no-area' }],
  ])('opens the page that lists a task with %s', (_name, project, area, home) => {
    const task = makeTask({ id: 't', status: 'ready', project, area });
    expect(taskHome(task, projects, areas)).toEqual(home);
    expect(listedOn(task)).toEqual([home]);
  });

  it('lists a task whose project is named in other letters under its area', () => {
    const task = makeTask({
      id: 't',
      status: 'ready',
      project: '[[garden shed]]',
      area: '[[Home]]',
    });
    expect(listedOn(task)).toEqual([{ type: 'area', id: 'home' }]);
    expect(taskHome(task, projects, areas)).toEqual({ type: 'area', id: 'home' });
    const alone = makeTask({ id: 'u', status: 'ready', project: '[[garden shed]]' });
    expect(listedOn(alone)).toEqual([{ type: 'no-area' }]);
    expect(taskHome(alone, projects, areas)).toEqual({ type: 'no-area' });
  });

  it('sends an inbox task to the Inbox whatever it names', () => {
    const task = makeTask({ id: 't', status: 'inbox', project: '[[Garden Shed]]' });
    expect(taskHome(task, projects, areas)).toEqual({ type: 'nav', id: 'inbox' });
  });
});
