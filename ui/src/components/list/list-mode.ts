import { exhaustive } from '../../state/selection';
import type { EditOutcome } from '../RowTitleInput';

/**
 * What a list is doing, as a few named states instead of flags spread over a component:
 * idle (rows are selected and acted on with keys), editing a row's title in place, creating
 * a task (waiting for its id, then its first edit), or dragging one of its rows. Rows are
 * named by their item keys (task ids and "heading:" + id).
 */
export type ListMode =
  | { type: 'idle' }
  | { type: 'editing'; key: string }
  | CreatingMode
  | { type: 'dragging'; key: string };

/**
 * A task made from this list and not yet confirmed. `previous` is the selection before it,
 * restored when the first edit is cancelled and the task is abandoned.
 */
export type CreatingMode =
  | { type: 'creating'; step: 'waiting'; request: number; previous: number | null }
  | { type: 'creating'; step: 'titling'; key: string; previous: number | null };

export type ListEvent =
  /** Enter, a double click, or a task named for editing from outside the list. */
  | { type: 'edit-started'; key: string }
  /** A task the New Task command has just made, opened for its first edit here. */
  | { type: 'draft-opened'; key: string; previous: number | null }
  /** Ctrl+N in the list; `request` tells its answer apart from an earlier one's. */
  | { type: 'creation-requested'; request: number; previous: number | null }
  /** The new task's id, or null when nothing was made. */
  | { type: 'creation-answered'; request: number; key: string | null }
  | { type: 'edit-ended'; key: string; outcome: EditOutcome }
  /** The rows as shown changed, from an edit here or a change to the files. */
  | { type: 'rows-changed'; before: readonly string[]; keys: readonly string[] }
  | { type: 'drag-started'; key: string }
  | { type: 'drag-ended' };

/** What the list does on the way to its next mode. */
export type ListFollowUp =
  | { type: 'select'; key: string }
  /** Deletes the unconfirmed new task and gives the selection back. */
  | { type: 'abandon'; key: string; previous: number | null };

export interface ListModeStep {
  mode: ListMode;
  followUps: ListFollowUp[];
}

export const IDLE: ListMode = { type: 'idle' };

const stay = (mode: ListMode): ListModeStep => ({ mode, followUps: [] });
const to = (mode: ListMode, ...followUps: ListFollowUp[]): ListModeStep => ({ mode, followUps });

/** The key of the row whose title is being edited, if any. */
export function editedKey(mode: ListMode): string | null {
  switch (mode.type) {
    case 'editing':
      return mode.key;
    case 'creating':
      return mode.step === 'titling' ? mode.key : null;
    case 'idle':
    case 'dragging':
      return null;
    default:
      return exhaustive(mode);
  }
}

/** The list's next mode after `event`, and what it does on the way. Pure. */
export function listModeStep(mode: ListMode, event: ListEvent): ListModeStep {
  const editing = editedKey(mode);
  switch (event.type) {
    case 'edit-started':
      // The field being edited ends itself (on blur) before another one opens; one that has
      // not would lose its text if a second edit replaced it, so the first one stays.
      // Rows do not start editing under a drag.
      if ((editing !== null && editing !== event.key) || mode.type === 'dragging') {
        return stay(mode);
      }
      // A creation still waiting for its id is given up: its task stays, untitled.
      return editing === event.key ? stay(mode) : to({ type: 'editing', key: event.key });

    case 'draft-opened':
      if (editing !== null || mode.type === 'dragging') return stay(mode);
      return to({ type: 'creating', step: 'titling', key: event.key, previous: event.previous });

    case 'creation-requested':
      // Keys that create come only while no title is edited; a drag has the pointer.
      if (editing !== null || mode.type === 'dragging') return stay(mode);
      return to({
        type: 'creating',
        step: 'waiting',
        request: event.request,
        previous: event.previous,
      });

    case 'creation-answered':
      // An answer the list no longer waits for (the user has since edited, dragged or asked
      // again) leaves the mode alone; the task it made stays as it is.
      if (mode.type !== 'creating' || mode.step !== 'waiting' || mode.request !== event.request) {
        return stay(mode);
      }
      return event.key === null
        ? to(IDLE)
        : to({ type: 'creating', step: 'titling', key: event.key, previous: mode.previous });

    case 'edit-ended':
      // The end of an edit the list has already left (its row went) changes nothing.
      if (editing !== event.key) return stay(mode);
      if (mode.type === 'creating' && event.outcome === 'cancelled') {
        return to(IDLE, { type: 'abandon', key: event.key, previous: mode.previous });
      }
      return to(IDLE, { type: 'select', key: event.key });

    case 'rows-changed': {
      // A row the list edits can be missing while its task is on the way (a new one is
      // named before the list shows it); once shown, leaving the list ends the edit.
      if (editing === null) return stay(mode);
      const removed = event.before.includes(editing) && !event.keys.includes(editing);
      return removed ? to(IDLE) : stay(mode);
    }

    case 'drag-started':
      // The field's blur ends an edit before a drag can start; should a drag start anyway,
      // the edit stays and keeps its text.
      if (editing !== null) return stay(mode);
      return to({ type: 'dragging', key: event.key });

    case 'drag-ended':
      return mode.type === 'dragging' ? to(IDLE) : stay(mode);

    default:
      return exhaustive(event);
  }
}
