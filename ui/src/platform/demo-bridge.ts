// Development aid: a stand-in for the Qt bridge with a few sample records, so the page
// can be looked at in a plain browser (`npm run dev`, then open /?demo). Loaded only by
// a dynamic import behind import.meta.env.DEV, so release bundles never contain it.
import { installBridgeObject, type BridgeObject } from './bridge';
import type { Area, Project, Task } from './records';

const areas: Area[] = [
  {
    id: 'a1',
    path: 'areas/Work.md',
    title: 'Work',
    status: 'active',
    areaType: null,
    description: null,
    body: '',
  },
  {
    id: 'a2',
    path: 'areas/Home.md',
    title: 'Home',
    status: null,
    areaType: null,
    description: null,
    body: '',
  },
];
const project = (id: string, title: string, area: string, status: Project['status']): Project => ({
  id,
  path: `projects/${title}.md`,
  title,
  status,
  area: `[[${area}]]`,
  startDate: null,
  endDate: null,
  description: null,
  blockedBy: null,
  body: '',
});
const projects: Project[] = [
  project('p1', 'Website relaunch', 'Work', 'in-progress'),
  project('p2', 'Quarterly report', 'Work', 'blocked'),
  project('p3', 'Garden', 'Home', 'planning'),
];
const tasks: Task[] = [
  {
    id: 't1',
    path: 'tasks/Draft copy.md',
    title: 'Draft copy',
    status: 'ready',
    createdAt: null,
    updatedAt: null,
    completedAt: null,
    due: null,
    scheduled: null,
    deferUntil: null,
    area: null,
    project: '[[Website relaunch]]',
    recurrence: null,
    recurrenceFrom: null,
    recurrenceStart: null,
    completedInstances: [],
    reminder: null,
    recurrenceProblem: null,
    body: '',
    conflicts: [],
  },
];

const answers: Record<string, unknown> = {
  list_tasks: tasks,
  list_projects: projects,
  list_areas: areas,
  is_vault_configured: true,
  load_preferences: {
    theme: 'system',
    quickPaneShortcut: null,
    language: null,
    tasksDir: '/vault/tasks',
    areasDir: '/vault/areas',
    projectsDir: '/vault/projects',
    ignore: null,
    showObsidianFeatures: null,
    permanentDeleteTasks: null,
  },
  'plugin:os|platform': 'linux',
  'plugin:os|locale': 'en-GB',
  'plugin:window|is_maximized': false,
};

export function installDemoBridge(name: string): void {
  answers['is_vault_configured'] = name !== 'first-run';
  const settled = new Set<(id: number, ok: boolean, json: string) => void>();
  const events = new Set<(name: string, json: string) => void>();
  const bridge: BridgeObject = {
    invoke: (id, command) => {
      const json = JSON.stringify(answers[command] ?? null);
      setTimeout(() => settled.forEach((callback) => callback(id, true, json)), 30);
    },
    emitEvent: (name, json) => setTimeout(() => events.forEach((callback) => callback(name, json))),
    settled: {
      connect: (callback) => settled.add(callback),
      disconnect: (callback) => settled.delete(callback),
    },
    event: {
      connect: (callback) => events.add(callback),
      disconnect: (callback) => events.delete(callback),
    },
  };
  installBridgeObject(bridge);
}

/** `?demo=area`, `project` or `week` opens a sample page; `first-run` has no vault. */
export function demoSelection(name: string) {
  if (name === 'area') return { type: 'area', id: 'a1' } as const;
  if (name === 'project') return { type: 'project', id: 'p1' } as const;
  if (name === 'week') return { type: 'nav', id: 'this-week' } as const;
  return null;
}
