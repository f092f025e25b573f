/** Keys of the main window's query cache. */
export const queryKeys = {
  vault: ['vault'] as const,
  tasks: ['vault', 'tasks'] as const,
  task: (id: string) => ['vault', 'tasks', id] as const,
  projects: ['vault', 'projects'] as const,
  project: (id: string) => ['vault', 'projects', id] as const,
  areas: ['vault', 'areas'] as const,
  skippedFiles: ['skipped-files'] as const,
  recurrence: (rule: string, start: string | null, count: number) =>
    ['recurrence', rule, start, count] as const,
  occurrences: (from: string, to: string, today: string, signature: string) =>
    ['occurrences', from, to, today, signature] as const,
  preferences: ['preferences'] as const,
  isDevMode: ['is-dev-mode'] as const,
  defaultQuickPaneShortcut: ['default-quick-pane-shortcut'] as const,
  appVersion: ['app-version'] as const,
};

/** The list key and the per-entity key of an entity kind that the UI writes optimistically. */
export interface EntityKeys {
  list: readonly string[];
  single: (id: string) => readonly string[];
}

export const taskKeys: EntityKeys = { list: queryKeys.tasks, single: queryKeys.task };
export const projectKeys: EntityKeys = { list: queryKeys.projects, single: queryKeys.project };
