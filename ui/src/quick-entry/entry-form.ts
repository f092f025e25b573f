import type { TaskStatus } from '../platform';

export type EntryPicker = 'status' | 'scheduled' | 'due' | 'defer' | 'project' | 'area';

/** What the user has typed and chosen in the quick entry form. */
export interface EntryFields {
  title: string;
  notes: string;
  notesVisible: boolean;
  status: TaskStatus;
  projectId: string | null;
  areaId: string | null;
  scheduled: string | null;
  due: string | null;
  deferUntil: string | null;
  /** A local date and time ("2026-12-15T09:00"). */
  reminder: string | null;
}

export const EMPTY_ENTRY: EntryFields = {
  title: '',
  notes: '',
  notesVisible: false,
  status: 'inbox',
  projectId: null,
  areaId: null,
  scheduled: null,
  due: null,
  deferUntil: null,
  reminder: null,
};

/** The delay before the keyboard focus moves into a field that has just appeared. */
export const FOCUS_DELAY_MS = 50;
/** The card's exit animation runs this long before the window hides. */
export const EXIT_DELAY_MS = 100;
