import { create } from 'zustand';
import type { StepLabel, WriteStep } from '../data/write-steps';
import type { DisplayOrders } from './display-order-store';

/** How many steps the history keeps; the oldest goes first. The core keeps as many. */
export const HISTORY_LIMIT = 100;

/** The display orders before and after a step: they live in the UI alone. */
export interface OrderChange {
  before: DisplayOrders;
  after: DisplayOrders;
}

export interface HistoryStep {
  id: string;
  label: StepLabel;
  /** Whether the step wrote files, which the core then puts back. */
  wrote: boolean;
  orders: OrderChange | null;
}

interface HistoryState {
  /** Steps done, oldest first: Undo takes the last. */
  done: HistoryStep[];
  /** Steps undone, oldest undo first: Redo takes the last. */
  undone: HistoryStep[];
  /** A write under this step was sent: a new step, or a known one (a creation gets its title). */
  began: (step: WriteStep) => void;
  /** The step changed nothing after all. */
  abandoned: (id: string) => void;
  /** Display orders changed: into the step given, else a step of their own. */
  ordersChanged: (change: OrderChange, step: string | null, label: StepLabel) => void;
  /** The step was undone (it moves to the redo side when it was the latest). */
  markUndone: (id: string) => void;
  markRedone: (id: string) => void;
  clear: () => void;
}

const capped = (steps: HistoryStep[]) =>
  steps.length > HISTORY_LIMIT ? steps.slice(steps.length - HISTORY_LIMIT) : steps;

const without = (steps: HistoryStep[], id: string) => steps.filter((step) => step.id !== id);

/** The app steps since the program started, for Undo and Redo; never kept across runs. */
export const useHistoryStore = create<HistoryState>()((set) => ({
  done: [],
  undone: [],
  began: ({ id, label }) =>
    set((state) => {
      const known = state.done.find((step) => step.id === id);
      if (known) {
        // The first write names the step (a drop's move, not the status that follows it);
        // only a creation's words take its first title.
        if (known.label.key !== label.key || known.label.title === label.title) return state;
        return { done: state.done.map((step) => (step === known ? { ...step, label } : step)) };
      }
      // A step redone from the redo side sends no new writes; anything else is new.
      return {
        done: capped([...state.done, { id, label, wrote: true, orders: null }]),
        undone: [],
      };
    }),
  abandoned: (id) =>
    set((state) => {
      const step = state.done.find((candidate) => candidate.id === id);
      if (!step) return state;
      // Orders changed with the refused write stay a step of their own.
      if (step.orders) {
        return {
          done: state.done.map((s) => (s === step ? { ...s, wrote: false } : s)),
        };
      }
      return { done: without(state.done, id) };
    }),
  ordersChanged: (change, stepId, label) =>
    set((state) => {
      const step = stepId ? state.done.find((candidate) => candidate.id === stepId) : undefined;
      if (step) {
        const orders = step.orders ? { before: step.orders.before, after: change.after } : change;
        return { done: state.done.map((s) => (s === step ? { ...s, orders } : s)) };
      }
      const id = stepId ?? `orders-${Date.now()}-${state.done.length}`;
      return {
        done: capped([...state.done, { id, label, wrote: false, orders: change }]),
        undone: [],
      };
    }),
  markUndone: (id) =>
    set((state) => {
      const step = state.done.find((candidate) => candidate.id === id);
      if (!step) return state;
      const latest = state.done[state.done.length - 1] === step;
      return {
        done: without(state.done, id),
        undone: latest ? [...state.undone, step] : state.undone,
      };
    }),
  markRedone: (id) =>
    set((state) => {
      const step = state.undone.find((candidate) => candidate.id === id);
      if (!step) return state;
      return { undone: without(state.undone, id), done: capped([...state.done, step]) };
    }),
  clear: () => set({ done: [], undone: [] }),
}));

export const latestDone = (state: Pick<HistoryState, 'done'>) => state.done[state.done.length - 1];
export const latestUndone = (state: Pick<HistoryState, 'undone'>) =>
  state.undone[state.undone.length - 1];
