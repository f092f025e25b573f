import { invoke } from './bridge';
import type {
  AppPreferences,
  Area,
  AreaUpdate,
  CliConfig,
  CompletedTask,
  CliConfigError,
  CreateAreaOptions,
  CreateProjectOptions,
  CreateTaskOptions,
  DummyVaultPaths,
  EntityType,
  Json,
  Project,
  ProjectUpdate,
  RecoveryError,
  ConflictField,
  RecurrenceDescription,
  TaskOccurrences,
  RenameOutcome,
  Task,
  TaskConflictDiff,
  TaskUpdate,
  SkippedFile,
  StepAnswer,
  VaultChanges,
  VaultError,
} from './records';

/**
 * One core command: its name on the bridge and the names under which its positional
 * arguments are sent. The type parameters carry the argument types, the result and the
 * error value the command reports; `direct` marks the commands that cannot fail, which the
 * data layer answers with their bare value instead of a result record.
 */
export interface CommandSpec<Args extends unknown[], Result, Error, Direct extends boolean> {
  readonly name: string;
  readonly params: { readonly [K in keyof Args]: string };
  readonly direct: Direct;
  /** Never set; only carries the types. */
  readonly types?: { args: Args; result: Result; error: Error };
}

const command =
  <Args extends unknown[], Result, Error>() =>
  (name: string, params: { readonly [K in keyof Args]: string }) =>
    ({ name, params, direct: false }) as CommandSpec<Args, Result, Error, false>;

const directCommand =
  <Result>() =>
  (name: string) =>
    ({ name, params: [], direct: true }) as CommandSpec<[], Result, never, true>;

/** Every core command the pages call, with its arguments, result and error value. */
export const CORE_COMMANDS = {
  greet: command<[name: string], string, string>()('greet', ['name']),

  loadPreferences: command<[], AppPreferences, string>()('load_preferences', []),
  savePreferences: command<[preferences: AppPreferences], null, string>()('save_preferences', [
    'preferences',
  ]),
  sendNativeNotification: command<[title: string, body: string], null, string>()(
    'send_native_notification',
    ['title', 'body'],
  ),

  saveEmergencyData: command<[filename: string, data: Json], null, RecoveryError>()(
    'save_emergency_data',
    ['filename', 'data'],
  ),
  loadEmergencyData: command<[filename: string], Json, RecoveryError>()('load_emergency_data', [
    'filename',
  ]),
  cleanupOldRecoveryFiles: command<[], number, RecoveryError>()('cleanup_old_recovery_files', []),

  showQuickPane: command<[], null, string>()('show_quick_pane', []),
  dismissQuickPane: command<[], null, string>()('dismiss_quick_pane', []),
  toggleQuickPane: command<[], null, string>()('toggle_quick_pane', []),
  getDefaultQuickPaneShortcut: directCommand<string>()('get_default_quick_pane_shortcut'),
  /** null restores the default shortcut. */
  updateQuickPaneShortcut: command<[shortcut: string | null], null, string>()(
    'update_quick_pane_shortcut',
    ['shortcut'],
  ),

  readCliConfig: command<[], CliConfig, CliConfigError>()('read_cli_config', []),
  getAppDataDir: command<[], string, string>()('get_app_data_dir', []),
  openAppDataDir: command<[], null, string>()('open_app_data_dir', []),
  isDevMode: directCommand<boolean>()('is_dev_mode'),
  getDummyVaultPaths: directCommand<DummyVaultPaths>()('get_dummy_vault_paths'),

  initVault: command<
    [tasksDir: string, projectsDir: string, areasDir: string, ignore: string[] | null],
    null,
    VaultError
  >()('init_vault', ['tasksDir', 'projectsDir', 'areasDir', 'ignore']),
  isVaultConfigured: directCommand<boolean>()('is_vault_configured'),
  refreshVault: command<[], null, VaultError>()('refresh_vault', []),
  /** since null answers only the current revision, with `full` set. */
  listSkippedFiles: command<[], SkippedFile[], VaultError>()('list_skipped_files', []),
  getVaultChanges: command<[since: number | null], VaultChanges, VaultError>()(
    'get_vault_changes',
    ['since'],
  ),

  listTasks: command<[], Task[], VaultError>()('list_tasks', []),
  listProjects: command<[], Project[], VaultError>()('list_projects', []),
  listAreas: command<[], Area[], VaultError>()('list_areas', []),
  getTask: command<[id: string], Task, VaultError>()('get_task', ['id']),
  getProject: command<[id: string], Project, VaultError>()('get_project', ['id']),
  getArea: command<[id: string], Area, VaultError>()('get_area', ['id']),

  createTask: command<[options: CreateTaskOptions, step?: string], Task, VaultError>()(
    'create_task',
    ['options', 'step'],
  ),
  createProject: command<[options: CreateProjectOptions, step?: string], Project, VaultError>()(
    'create_project',
    ['options', 'step'],
  ),
  updateTask: command<[update: TaskUpdate, step?: string], Task, VaultError>()('update_task', [
    'update',
    'step',
  ]),
  /** A repeating task moves to its next occurrence; any other becomes done. today: YYYY-MM-DD. */
  completeTask: command<[id: string, today: string, step?: string], CompletedTask, VaultError>()(
    'complete_task',
    ['id', 'today', 'step'],
  ),
  /** A rule's parts and its next `count` dates from `start` (included when it matches). */
  describeRecurrence: command<
    [rule: string, start: string | null, count: number | null],
    RecurrenceDescription,
    string
  >()('describe_recurrence', ['rule', 'start', 'count']),
  /**
   * The days within [from, to] each open repeating task comes back on, after its own date and
   * after `today` (the local date when null); tasks without one are left out.
   */
  listOccurrences: command<
    [from: string, to: string, today: string | null],
    TaskOccurrences,
    VaultError | string
  >()('list_occurrences', ['from', 'to', 'today']),
  updateProject: command<[update: ProjectUpdate, step?: string], Project, VaultError>()(
    'update_project',
    ['update', 'step'],
  ),
  /** permanent false moves the file to the recycle bin. */
  deleteTask: command<[id: string, permanent: boolean, step?: string], null, VaultError>()(
    'delete_task',
    ['id', 'permanent', 'step'],
  ),
  getTaskConflict: command<[id: string, copyId: string], TaskConflictDiff, VaultError>()(
    'get_task_conflict',
    ['id', 'copyId'],
  ),
  /** The fields in `take` get the copy's values; the copy then goes to the recycle bin. */
  resolveTaskConflict: command<
    [id: string, copyId: string, take: ConflictField[], step?: string],
    Task,
    VaultError
  >()('resolve_task_conflict', ['id', 'copyId', 'take', 'step']),
  createArea: command<[options: CreateAreaOptions, step?: string], Area, VaultError>()(
    'create_area',
    ['options', 'step'],
  ),
  updateArea: command<[update: AreaUpdate, step?: string], Area, VaultError>()('update_area', [
    'update',
    'step',
  ]),
  deleteProject: command<[id: string, permanent: boolean, step?: string], null, VaultError>()(
    'delete_project',
    ['id', 'permanent', 'step'],
  ),
  deleteArea: command<[id: string, permanent: boolean, step?: string], null, VaultError>()(
    'delete_area',
    ['id', 'permanent', 'step'],
  ),
  /** Rewrites the title and every reference to it in one step, or changes nothing. */
  renameEntity: command<
    [entityType: 'project' | 'area', id: string, title: string, step?: string],
    RenameOutcome,
    VaultError
  >()('rename_entity', ['entityType', 'id', 'title', 'step']),
  /** Puts every file of an app step back, last effect first, or refuses and changes nothing. */
  undoStep: command<[step: string], StepAnswer, VaultError>()('undo_step', ['step']),
  /** Applies an undone step forward again, with the same checks. */
  redoStep: command<[step: string], StepAnswer, VaultError>()('redo_step', ['step']),
  getEntityRawContent: command<[entityType: EntityType, id: string], string, VaultError>()(
    'get_entity_raw_content',
    ['entityType', 'id'],
  ),
};

export type CoreCommandTable = typeof CORE_COMMANDS;
export type CoreCommandName = keyof CoreCommandTable;
type AnySpec = CommandSpec<unknown[], unknown, unknown, boolean>;
type TypesOf<S> =
  S extends CommandSpec<infer A, infer R, infer E, infer D>
    ? { args: A; result: R; error: E; direct: D }
    : never;
export type CommandArgs<N extends CoreCommandName> = TypesOf<CoreCommandTable[N]>['args'];
export type CommandResultValue<N extends CoreCommandName> = TypesOf<CoreCommandTable[N]>['result'];
export type CommandErrorValue<N extends CoreCommandName> = TypesOf<CoreCommandTable[N]>['error'];
export type IsDirectCommand<N extends CoreCommandName> = TypesOf<CoreCommandTable[N]>['direct'];

export type CoreCommands = {
  [N in CoreCommandName]: (...args: CommandArgs<N>) => Promise<CommandResultValue<N>>;
};

/** The arguments object a command is sent with: each positional argument under its name. */
export function namedArguments(spec: AnySpec, args: readonly unknown[]): Record<string, unknown> {
  return Object.fromEntries(spec.params.map((param, index) => [param, args[index]]));
}

/**
 * One function per core command. Each resolves with the command's result or rejects with
 * a CommandFailure carrying the command's error value (BridgeUnavailableError when the
 * call could not be made).
 */
export const coreCommands = Object.fromEntries(
  Object.entries(CORE_COMMANDS).map(([method, spec]: [string, AnySpec]) => [
    method,
    (...args: unknown[]) => invoke(spec.name, namedArguments(spec, args)),
  ]),
) as CoreCommands;
