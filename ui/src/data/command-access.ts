import {
  coreCommands as core,
  type AppPreferences,
  type Area,
  type CliConfig,
  type CliConfigError,
  type CreateProjectOptions,
  type CreateTaskOptions,
  type EntityType,
  type Json,
  type Project,
  type ProjectUpdate,
  type RecoveryError,
  type Task,
  type TaskUpdate,
  type VaultError,
} from '../platform';
import { toResult } from './command-result';

/**
 * The UI's methods for the core's commands. Most answer a result record; the four
 * commands that cannot fail answer their value directly.
 */
export const commands = {
  loadPreferences: () => toResult<AppPreferences, string>(core.loadPreferences()),
  savePreferences: (preferences: AppPreferences) =>
    toResult<null, string>(core.savePreferences(preferences)),
  sendNativeNotification: (title: string, body: string) =>
    toResult<null, string>(core.sendNativeNotification(title, body)),

  saveEmergencyData: (filename: string, data: Json) =>
    toResult<null, RecoveryError>(core.saveEmergencyData(filename, data)),
  loadEmergencyData: (filename: string) =>
    toResult<Json, RecoveryError>(core.loadEmergencyData(filename)),
  cleanupOldRecoveryFiles: () => toResult<number, RecoveryError>(core.cleanupOldRecoveryFiles()),

  showQuickPane: () => toResult<null, string>(core.showQuickPane()),
  dismissQuickPane: () => toResult<null, string>(core.dismissQuickPane()),
  toggleQuickPane: () => toResult<null, string>(core.toggleQuickPane()),
  getDefaultQuickPaneShortcut: () => core.getDefaultQuickPaneShortcut(),
  updateQuickPaneShortcut: (shortcut: string | null) =>
    toResult<null, string>(core.updateQuickPaneShortcut(shortcut)),

  readCliConfig: () => toResult<CliConfig, CliConfigError>(core.readCliConfig()),
  getAppDataDir: () => toResult<string, string>(core.getAppDataDir()),
  openAppDataDir: () => toResult<null, string>(core.openAppDataDir()),
  isDevMode: () => core.isDevMode(),
  getDummyVaultPaths: () => core.getDummyVaultPaths(),

  initVault: (tasksDir: string, projectsDir: string, areasDir: string, ignore: string[] | null) =>
    toResult<null, VaultError>(core.initVault(tasksDir, projectsDir, areasDir, ignore)),
  isVaultConfigured: () => core.isVaultConfigured(),
  refreshVault: () => toResult<null, VaultError>(core.refreshVault()),

  listTasks: () => toResult<Task[], VaultError>(core.listTasks()),
  listProjects: () => toResult<Project[], VaultError>(core.listProjects()),
  listAreas: () => toResult<Area[], VaultError>(core.listAreas()),
  getTask: (id: string) => toResult<Task, VaultError>(core.getTask(id)),
  getProject: (id: string) => toResult<Project, VaultError>(core.getProject(id)),
  getArea: (id: string) => toResult<Area, VaultError>(core.getArea(id)),

  createTask: (options: CreateTaskOptions) => toResult<Task, VaultError>(core.createTask(options)),
  createProject: (options: CreateProjectOptions) =>
    toResult<Project, VaultError>(core.createProject(options)),
  updateTask: (update: TaskUpdate) => toResult<Task, VaultError>(core.updateTask(update)),
  updateProject: (update: ProjectUpdate) =>
    toResult<Project, VaultError>(core.updateProject(update)),
  deleteTask: (id: string, permanent: boolean) =>
    toResult<null, VaultError>(core.deleteTask(id, permanent)),
  getEntityRawContent: (entityType: EntityType, id: string) =>
    toResult<string, VaultError>(core.getEntityRawContent(entityType, id)),
};
