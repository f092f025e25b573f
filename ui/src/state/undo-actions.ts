import type { QueryClient } from '@tanstack/react-query';
import { toast } from 'sonner';
import { REORDER_LABEL } from '../data/step-labels';
import { replayErrorText, sendStepReplay } from '../data/step-undo';
import { setStepJournal, type StepLabel } from '../data/write-steps';
import { translate } from '../text/i18n';
import { pickOrders, useDisplayOrderStore, type DisplayOrders } from './display-order-store';
import { latestDone, latestUndone, useHistoryStore, type HistoryStep } from './history-store';

// Undo and Redo of app steps: the core puts the files back, the UI its stored display
// orders. Ties the write path's step reports and the display orders to the history.

/** "Complete “Pay rent”": a step's words in the menus and the palette. */
export function stepLabelText({ key, title }: StepLabel): string {
  return translate(`history.step.${key}`, { title: title || translate('history.untitled') });
}

/** The words of the step Undo would take, or null when there is none. */
export function undoWords(): string | null {
  const step = latestDone(useHistoryStore.getState());
  return step ? stepLabelText(step.label) : null;
}

export function redoWords(): string | null {
  const step = latestUndone(useHistoryStore.getState());
  return step ? stepLabelText(step.label) : null;
}

let ordersQuiet = 0;

/** Runs a change of display orders that is no user step (an id that followed a rename, a reset). */
export function withoutOrderSteps(change: () => void): void {
  ordersQuiet += 1;
  try {
    change();
  } finally {
    ordersQuiet -= 1;
  }
}

// A step whose writes began in this turn of the event loop: display orders changed in the
// same turn (a drop that sets a field and a column's order) belong to it.
let stepOfThisTurn: string | null = null;
let pendingOrders: { before: DisplayOrders; after: DisplayOrders } | null = null;
let flushScheduled = false;

function endOfTurn(): void {
  flushScheduled = false;
  if (pendingOrders) {
    useHistoryStore.getState().ordersChanged(pendingOrders, stepOfThisTurn, REORDER_LABEL);
    pendingOrders = null;
  }
  stepOfThisTurn = null;
}

function scheduleEndOfTurn(): void {
  if (flushScheduled) return;
  flushScheduled = true;
  setTimeout(endOfTurn, 0);
}

// Undo and Redo run one after another, each choosing its step once the one before has
// finished: Ctrl+Z then Ctrl+Shift+Z pressed quickly (or a held Ctrl+Z) is never dropped,
// and never takes a step whose replay is still under way.
let queue: Promise<unknown> = Promise.resolve();
let queued = 0;

function inTurn(work: () => Promise<boolean>): Promise<boolean> {
  queued += 1;
  // The queue itself never rejects: a failed replay is caught before the next one chains on.
  const run = queue.then(work).finally(() => {
    queued -= 1;
  });
  queue = run.catch(() => undefined);
  return run;
}

/**
 * Whether an Undo or Redo is still on its way. The keys then stay live although the history
 * does not show the step yet: Redo pressed while its Undo runs is taken, and does nothing if
 * that Undo is refused.
 */
export function historyBusy(): boolean {
  return queued > 0;
}

async function replay(
  client: QueryClient,
  direction: 'undo' | 'redo',
  step: HistoryStep,
): Promise<boolean> {
  if (step.wrote) {
    const result = await sendStepReplay(client, direction, step.id);
    if (result.status === 'error') {
      toast.error(translate(`history.${direction}Refused`), {
        description: replayErrorText(result.error),
      });
      return false;
    }
  }
  if (step.orders) {
    const orders = direction === 'undo' ? step.orders.before : step.orders.after;
    withoutOrderSteps(() => useDisplayOrderStore.setState(orders));
  }
  const history = useHistoryStore.getState();
  if (direction === 'undo') history.markUndone(step.id);
  else history.markRedone(step.id);
  return true;
}

/** Undoes the given step (a toast's Undo), else the latest one. */
export function undoStep(client: QueryClient, id?: string): Promise<boolean> {
  return inTurn(async () => {
    const history = useHistoryStore.getState();
    const step = id ? history.done.find((candidate) => candidate.id === id) : latestDone(history);
    return step ? replay(client, 'undo', step) : false;
  });
}

export function redoStep(client: QueryClient): Promise<boolean> {
  return inTurn(async () => {
    const step = latestUndone(useHistoryStore.getState());
    return step ? replay(client, 'redo', step) : false;
  });
}

/**
 * Connects the history to the write path and to the display orders for the main window's
 * run. Returns the function that disconnects it.
 */
export function installHistory(client: QueryClient): () => void {
  setStepJournal({
    began: (step) => {
      useHistoryStore.getState().began(step);
      stepOfThisTurn = step.id;
      scheduleEndOfTurn();
    },
    abandoned: (id) => useHistoryStore.getState().abandoned(id),
    undo: (id) => void undoStep(client, id),
  });
  const offOrders = useDisplayOrderStore.subscribe((state, previous) => {
    // Orders read back from storage at start are no step either.
    if (ordersQuiet > 0 || !useDisplayOrderStore.persist.hasHydrated()) return;
    const after = pickOrders(state);
    pendingOrders = { before: pendingOrders?.before ?? pickOrders(previous), after };
    scheduleEndOfTurn();
  });
  return () => {
    setStepJournal(null);
    offOrders();
  };
}
