// Records exchanged with the core over the bridge. Every key is always present;
// absent values are null.

// The one list of each kind of status, in the order pickers and menus show them.
export const TASK_STATUSES = [
  'inbox',
  'icebox',
  'ready',
  'in-progress',
  'blocked',
  'dropped',
  'done',
] as const;
export type TaskStatus = (typeof TASK_STATUSES)[number];

export const PROJECT_STATUSES = [
  'planning',
  'ready',
  'in-progress',
  'blocked',
  'paused',
  'done',
] as const;
export type ProjectStatus = (typeof PROJECT_STATUSES)[number];

export const AREA_STATUSES = ['active', 'archived'] as const;
export type AreaStatus = (typeof AREA_STATUSES)[number];

export interface Task {
  id: string;
  path: string;
  title: string;
  status: TaskStatus;
  createdAt: string | null;
  updatedAt: string | null;
  completedAt: string | null;
  due: string | null;
  scheduled: string | null;
  deferUntil: string | null;
  /** Area reference in wiki-link form, e.g. "[[Work]]". */
  area: string | null;
  /** Project reference in wiki-link form. */
  project: string | null;
  /** The RFC 5545 rule it repeats by ("FREQ=WEEKLY;BYDAY=SA"). */
  recurrence: string | null;
  /** "completion" when it repeats from the day it was completed. */
  recurrenceFrom: string | null;
  /** The rule's first occurrence, which COUNT counts from. */
  recurrenceStart: string | null;
  /** The days it was completed on, as a repeating task. */
  completedInstances: string[];
  /** Local date and time to be reminded at ("2026-12-15T09:00"). */
  reminder: string | null;
  /** Why the rule cannot be used; the task then does not repeat. */
  recurrenceProblem: string | null;
  body: string;
  /**
   * The sync engines' conflict copies of this task's file; on a copy whose original is gone,
   * the copy itself (its `copyId` is the task's own id).
   */
  conflicts: TaskConflict[];
}

/** A sync engine's conflict copy of a task file, as its name tells it. */
export interface TaskConflict {
  copyId: string;
  copyPath: string;
  /** "Syncthing", "Nextcloud" or "Dropbox". */
  engine: string;
  /** The device the copy came from; empty when its name does not say. */
  device: string;
  /** "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS", the engine's local time. */
  date: string;
}

/** The fields a conflict resolution can take from the copy. */
export const CONFLICT_FIELDS = [
  'title',
  'status',
  'scheduled',
  'due',
  'deferUntil',
  'project',
  'area',
  'body',
] as const;
export type ConflictField = (typeof CONFLICT_FIELDS)[number];

/** What a conflict copy holds that its original does not. */
export interface TaskConflictDiff {
  original: Task;
  copy: Task;
  /** The differing fields other than the body, in the order of CONFLICT_FIELDS. */
  fields: { field: Exclude<ConflictField, 'body'>; original: string | null; copy: string | null }[];
  /** The body as a line diff; empty when the bodies are the same. */
  body: { side: 'both' | 'original' | 'copy'; text: string }[];
}

/** A completed task as the core wrote it, and the day it comes back on when it repeats. */
export interface CompletedTask {
  task: Task;
  next: string | null;
}

/** By task id, the days within a range a repeating task comes back on (its anchor's dates). */
export type TaskOccurrences = Record<string, string[]>;

/** One BYDAY entry: weekday 0 (Sunday) to 6, position 0 (every), -1 (last), 2 (second)... */
export interface RecurrenceWeekday {
  weekday: number;
  position: number;
}

/** What a rule says, for putting it into words. */
export interface RecurrenceParts {
  frequency: 'daily' | 'weekly' | 'monthly' | 'yearly';
  interval: number;
  weekdays: RecurrenceWeekday[];
  monthDays: number[];
  months: number[];
  setPositions: number[];
  count: number | null;
  until: string | null;
}

/** A rule read by the core: its parts and next dates, or why it cannot be used. */
export interface RecurrenceDescription {
  problem: string | null;
  parts: RecurrenceParts | null;
  next: string[];
}

export interface Project {
  id: string;
  path: string;
  title: string;
  status: ProjectStatus | null;
  area: string | null;
  startDate: string | null;
  endDate: string | null;
  description: string | null;
  blockedBy: string[] | null;
  body: string;
}

export interface Area {
  id: string;
  path: string;
  title: string;
  status: AreaStatus | null;
  areaType: string | null;
  description: string | null;
  body: string;
}

export type EntityType = 'task' | 'project' | 'area';

/** A file of the vault that could not be read, or an ignore pattern that does not compile. */
export interface SkippedFile {
  reason:
    | 'parseError'
    | 'noFrontMatter'
    | 'invalidFields'
    | 'invalidRecurrence'
    | 'invalidReminder'
    | 'unreadable'
    | 'notUtf8'
    | 'nameNotUtf8'
    | 'tooLarge'
    | 'overLimit'
    | 'invalidIgnorePattern'
    | 'mergeConflict'
    | 'syncConflict';
  /**
   * The file; for an invalid ignore pattern, the pattern; for a name that is not UTF-8, the
   * name with its stray bytes written `\xHH` (no file has that path to open).
   */
  path: string;
  /** The reader's own words, often empty; for a sync conflict copy, its original's path. */
  message: string;
  /** Where the YAML reader stopped, counted from 1; 0 when not known. */
  line: number;
  column: number;
}

/** The vault's records that changed or went away after a revision the page holds. */
export interface VaultChanges {
  /** The revision these changes bring the page to. */
  revision: number;
  /** The core cannot tell what changed since that revision: the lists must be read whole. */
  full: boolean;
  tasks: Task[];
  projects: Project[];
  areas: Area[];
  removedTasks: string[];
  removedProjects: string[];
  removedAreas: string[];
}

/** Options for creating a task; a missing or null value is not given. */
export interface CreateTaskOptions {
  title?: string | null;
  status?: TaskStatus | null;
  /** Reference text of the project, normally its title. */
  projectId?: string | null;
  areaId?: string | null;
  scheduled?: string | null;
  due?: string | null;
  deferUntil?: string | null;
  recurrence?: string | null;
  reminder?: string | null;
}

export interface CreateProjectOptions {
  title: string;
  status?: ProjectStatus | null;
  areaId?: string | null;
  description?: string | null;
  startDate?: string | null;
  endDate?: string | null;
}

export interface CreateAreaOptions {
  title: string;
  status?: AreaStatus | null;
  description?: string | null;
}

/** Same conventions as ProjectUpdate. */
export interface AreaUpdate {
  id: string;
  title?: string | null;
  status?: AreaStatus | null;
  description?: string | null;
  body?: string | null;
}

/** What a rename rewrote: the renamed entity and the records whose references now name it. */
export interface RenameOutcome {
  entity: Project | Area;
  tasks: Task[];
  projects: Project[];
}

/** Null or missing means unchanged; for references and dates "" clears the field. */
export interface TaskUpdate {
  id: string;
  title?: string | null;
  status?: TaskStatus | null;
  project?: string | null;
  area?: string | null;
  scheduled?: string | null;
  due?: string | null;
  deferUntil?: string | null;
  recurrence?: string | null;
  recurrenceFrom?: string | null;
  reminder?: string | null;
  body?: string | null;
  /** The title the edit started from: the write is refused if the file holds another. */
  expectedTitle?: string;
  /** The body the edit started from, likewise. */
  expectedBody?: string;
}

export interface ProjectUpdate {
  id: string;
  title?: string | null;
  status?: ProjectStatus | null;
  area?: string | null;
  description?: string | null;
  startDate?: string | null;
  endDate?: string | null;
  body?: string | null;
}

export type Theme = 'light' | 'dark' | 'system';

export interface AppPreferences {
  theme: Theme;
  quickPaneShortcut: string | null;
  language: string | null;
  tasksDir: string | null;
  areasDir: string | null;
  projectsDir: string | null;
  ignore: string[] | null;
  showObsidianFeatures: boolean | null;
  permanentDeleteTasks: boolean | null;
}

export interface CliConfig {
  tasksDir: string | null;
  areasDir: string | null;
  projectsDir: string | null;
  ignore: string[] | null;
}

export interface DummyVaultPaths {
  tasksDir: string | null;
  areasDir: string | null;
  projectsDir: string | null;
}

export type VaultError =
  /** `path` names the vault directory that is missing, when that is the reason. */
  | { type: 'notConfigured'; message: string; path?: string }
  | { type: 'fileNotFound'; path: string }
  | { type: 'entityNotFound'; entity_type: string; id: string }
  | { type: 'readError'; path: string; message: string }
  | { type: 'writeError'; path: string; message: string }
  | { type: 'parseError'; path: string; message: string }
  | { type: 'validationError'; field: string; message: string }
  | { type: 'watcherError'; message: string }
  | { type: 'conflict'; path: string; message: string }
  /** An undo or redo of a step the core does not know, or no longer keeps. */
  | { type: 'notFound'; id: string; message?: string }
  /** A step the platform cannot put back (the Windows recycle bin keeps no path). */
  | { type: 'unsupported'; path: string; message?: string }
  | { type: 'internal'; message: string };

/** How one file of an undone or redone step was put back. */
export interface StepFileOutcome {
  path: string;
  outcome: 'exact' | 'merged' | 'removed' | 'restored' | 'restoredBeside';
  /** Where a file restored beside its old path now is. */
  restoredPath?: string;
}

/** The answer of `undo_step` and `redo_step`. */
export interface StepAnswer {
  step: string;
  files: StepFileOutcome[];
}

export type RecoveryError =
  | { type: 'FileNotFound' }
  | { type: 'ValidationError'; message: string }
  | { type: 'DataTooLarge'; max_bytes: number }
  | { type: 'IoError'; message: string }
  | { type: 'ParseError'; message: string };

export type CliConfigError =
  | { type: 'HomeNotFound' }
  | { type: 'FileNotFound' }
  | { type: 'ReadError'; message: string }
  | { type: 'ParseError'; message: string };

/** Any JSON value. */
export type Json = null | boolean | number | string | Json[] | { [key: string]: Json };
