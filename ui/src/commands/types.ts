import type { CommandResult as WriteAnswer } from '../data/command-result';
import type { Area, EntityType, Project, Task, VaultError } from '../platform';
import type { FocusField } from '../state/task-detail-store';
import type { NavViewId } from '../state/selection';

/** What a write answered: its record, or the core's error. */
export type WriteResult<T> = WriteAnswer<T, VaultError>;

export type ToastType = 'info' | 'success' | 'error' | 'warning';
export type AppMenuName = 'Pellix' | 'File' | 'Edit' | 'View' | 'Help';

/** The entity a native context menu is open for. */
export type ContextMenuTarget =
  | { type: 'task'; entity: Task }
  | { type: 'project'; entity: Project }
  | { type: 'area'; entity: Area };

/** Everything a command reaches the rest of the UI through. */
export interface CommandContext {
  openPreferences(): void;
  isObsidianEnabled(): boolean;
  showToast(message: string, type?: ToastType): void;
  navigateToView(id: NavViewId): void;
  navigateToArea(id: string): void;
  navigateToProject(id: string): void;
  navigateToNoArea(): void;
  goBack(): void;
  goForward(): void;
  canGoBack(): boolean;
  canGoForward(): boolean;
  getAreas(): Area[];
  getProjects(): Project[];
  getTasks(): Task[];
  /** The area or project whose page is on screen, if any. */
  getShownContainer(): ContainerTarget | null;
  /** Creates an empty area, or project in the titled area, and edits its title on its page. */
  createContainer(type: ContainerTarget['type'], areaTitle: string | null): Promise<string | null>;
  /** Opens the entity's page with its title in edit mode. */
  editContainerTitle(target: ContainerTarget): void;
  /** Moves the entity's file to the trash; answers an error text or null. */
  deleteContainer(target: ContainerTarget): Promise<string | null>;
  /** Asks in a dialog; true when the user confirms. */
  confirm(question: { title: string; message: string; confirmLabel: string }): Promise<boolean>;
  collapseAllAreas(): void;
  expandAllAreas(): void;
  openExternalUrl(url: string): Promise<unknown>;
  readonly selectedTaskId: string | null;
  getSelectedTask(): Task | null;
  openTask(id: string): void;
  focusField(field: FocusField): void;
  /** Selects the task's row in the list on screen and gives that list the focus. */
  focusTaskRow(id: string): void;
  /** The task writes, through the data layer (which keeps the cache as the core answered). */
  scheduleTaskToday(task: Task, step: string): Promise<WriteResult<Task>>;
  duplicateTask(task: Task, step: string): Promise<WriteResult<Task>>;
  /** Also closes the detail panel when it shows the task. */
  deleteTask(task: Task, permanent: boolean, step: string): Promise<WriteResult<null>>;
  /** Undoes the latest app step, or redoes the latest undone one. */
  undo(): Promise<void>;
  redo(): Promise<void>;
  /** The history's words for the step Undo and Redo would take; null when there is none. */
  undoLabel(): string | null;
  redoLabel(): string | null;
  /** An Undo or Redo is still on its way; the one pressed next waits for it. */
  historyBusy(): boolean;
  isPermanentDeleteEnabled(): boolean;
  getContextMenuTarget(): ContextMenuTarget | null;
  setContextMenuTarget(target: ContextMenuTarget | null): void;
}

/** An area or a project a command acts on. */
export type ContainerTarget = { type: 'project'; entity: Project } | { type: 'area'; entity: Area };

export interface CommandSurfaces {
  /** False hides the command from the palette. */
  commandPalette?: boolean;
  contextMenu?: EntityType[];
  appMenu?: AppMenuName;
}

/**
 * An accelerator text, or one for macOS and one for the other platforms where a chord that
 * is free on macOS would coincide with another command's elsewhere.
 */
export type Shortcut = string | { macos: string; other: string };

export interface Command {
  id: string;
  /** A string-table key, or "_dynamic:" followed by a literal label. */
  labelKey: string;
  descriptionKey?: string;
  icon?: string;
  group?: string;
  shortcut?: Shortcut;
  /** The shortcut fires while a text field has focus (opening and closing the overlays). */
  firesInTextFields?: boolean;
  keywords?: string[];
  surfaces?: CommandSurfaces;
  isAvailable?: (context: CommandContext) => boolean;
  execute: (context: CommandContext) => unknown;
}

export type Translate = (key: string, params?: Record<string, string | number>) => string;

export type CommandResult = { success: true } | { success: false; error: string };
