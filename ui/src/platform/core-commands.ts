import { invoke } from './bridge';
import type {
  AppPreferences,
  Area,
  CliConfig,
  CreateProjectOptions,
  CreateTaskOptions,
  DummyVaultPaths,
  EntityType,
  Json,
  Project,
  ProjectUpdate,
  Task,
  TaskUpdate,
} from './records';

/**
 * One function per core command. Each resolves with the command's result or rejects with
 * a CommandFailure carrying the command's error value (BridgeUnavailableError when the
 * call could not be made).
 */
export const coreCommands = {
  greet: (name: string) => invoke<string>('greet', { name }),

  loadPreferences: () => invoke<AppPreferences>('load_preferences'),
  savePreferences: (preferences: AppPreferences) =>
    invoke<null>('save_preferences', { preferences }),
  sendNativeNotification: (title: string, body: string) =>
    invoke<null>('send_native_notification', { title, body }),

  saveEmergencyData: (filename: string, data: Json) =>
    invoke<null>('save_emergency_data', { filename, data }),
  loadEmergencyData: (filename: string) => invoke<Json>('load_emergency_data', { filename }),
  cleanupOldRecoveryFiles: () => invoke<number>('cleanup_old_recovery_files'),

  showQuickPane: () => invoke<null>('show_quick_pane'),
  dismissQuickPane: () => invoke<null>('dismiss_quick_pane'),
  toggleQuickPane: () => invoke<null>('toggle_quick_pane'),
  getDefaultQuickPaneShortcut: () => invoke<string>('get_default_quick_pane_shortcut'),
  /** null restores the default shortcut. */
  updateQuickPaneShortcut: (shortcut: string | null) =>
    invoke<null>('update_quick_pane_shortcut', { shortcut }),

  readCliConfig: () => invoke<CliConfig>('read_cli_config'),
  getAppDataDir: () => invoke<string>('get_app_data_dir'),
  openAppDataDir: () => invoke<null>('open_app_data_dir'),
  isDevMode: () => invoke<boolean>('is_dev_mode'),
  getDummyVaultPaths: () => invoke<DummyVaultPaths>('get_dummy_vault_paths'),

  initVault: (tasksDir: string, projectsDir: string, areasDir: string, ignore: string[] | null) =>
    invoke<null>('init_vault', { tasksDir, projectsDir, areasDir, ignore }),
  isVaultConfigured: () => invoke<boolean>('is_vault_configured'),
  refreshVault: () => invoke<null>('refresh_vault'),

  listTasks: () => invoke<Task[]>('list_tasks'),
  listProjects: () => invoke<Project[]>('list_projects'),
  listAreas: () => invoke<Area[]>('list_areas'),
  getTask: (id: string) => invoke<Task>('get_task', { id }),
  getProject: (id: string) => invoke<Project>('get_project', { id }),
  getArea: (id: string) => invoke<Area>('get_area', { id }),

  createTask: (options: CreateTaskOptions) => invoke<Task>('create_task', { options }),
  createProject: (options: CreateProjectOptions) => invoke<Project>('create_project', { options }),
  updateTask: (update: TaskUpdate) => invoke<Task>('update_task', { update }),
  updateProject: (update: ProjectUpdate) => invoke<Project>('update_project', { update }),
  /** permanent false moves the file to the recycle bin. */
  deleteTask: (id: string, permanent: boolean) => invoke<null>('delete_task', { id, permanent }),
  getEntityRawContent: (entityType: EntityType, id: string) =>
    invoke<string>('get_entity_raw_content', { entityType, id }),
};

export type CoreCommands = typeof coreCommands;
