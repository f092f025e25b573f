import type { CommandResult } from './command-result';
import { markOwnWrite } from './recent-write';

/**
 * What a step did, for the history's Undo and Redo labels: a string-table key under
 * `history.step.` and the entity title it names.
 */
export interface StepLabel {
  key: string;
  title: string;
}

/** A user change the core journals under one id, however many commands it sends. */
export interface WriteStep {
  id: string;
  label: StepLabel;
}

/** Where the write path reports steps; the app's history installs itself here. */
export interface StepJournal {
  /** A write was sent under this step (or answered: what follows in that turn joins it). */
  began(step: WriteStep): void;
  /** None of the step's writes went through, or what they did was taken back: no step. */
  abandoned(id: string): void;
  /** The user asked, from a toast, to undo this step. */
  undo(id: string): void;
}

let journal: StepJournal | null = null;
let counter = 0;

export function setStepJournal(next: StepJournal | null): void {
  journal = next;
}

/** Takes a step out of the history: its writes changed nothing that is left. */
export function forgetStep(id: string): void {
  journal?.abandoned(id);
}

/** Asks the history to undo a step (a toast's Undo). */
export function requestUndo(id: string): void {
  journal?.undo(id);
}

/** A fresh step id: a counter for order and a random tail so ids never repeat across runs. */
export function newStepId(): string {
  counter += 1;
  return `s${counter}-${Math.random().toString(36).slice(2, 10)}`;
}

// A created entity's first title shares the creation's step: the rename of its
// `untitled.md` to the title's name is part of creating it.
const creationSteps = new Map<string, string>();
// The steps that create an entity: their title writes name them "Create “…”".
const creatingSteps = new Set<string>();

export function noteCreationStep(entityId: string, step: string): void {
  creationSteps.set(entityId, step);
  creatingSteps.add(step);
}

export function isCreationStep(step: string): boolean {
  return creatingSteps.has(step);
}

/** The step of a creation still waiting for its first title, taken once. */
export function takeCreationStep(entityId: string): string | undefined {
  const step = creationSteps.get(entityId);
  creationSteps.delete(entityId);
  return step;
}

/**
 * The step a text field's edit writes under, from entering the field to leaving it: the
 * creation's when the entity has not had its first title yet, else a new one.
 */
export function fieldEditStep(entityId: string): string {
  return takeCreationStep(entityId) ?? newStepId();
}

/** Tells the history that a write under this step is on its way. */
export function announceStep(step: StepChoice, label: StepLabel): void {
  journal?.began({ id: step.id, label });
}

/** The step a write goes under. */
export interface StepChoice {
  id: string;
}

// The step of the writes started in this turn of the event loop. One user gesture runs in
// one turn, so the writes it starts are one step: a drop that sets the lane and the status,
// a project moved to another area.
let turnStep: string | null = null;

/** The step its change gave, else the one of this turn's writes, else a new one. */
export function chooseStep(given: string | undefined): StepChoice {
  if (given) return { id: given };
  if (turnStep === null) {
    turnStep = newStepId();
    setTimeout(() => {
      turnStep = null;
    }, 0);
  }
  return { id: turnStep };
}

/**
 * Sends a write with the own-write marker stamped before it and when it answers; the only
 * caller of `markOwnWrite`, for the journalled writes and for undo and redo alike.
 */
export async function asOwnWrite<T>(call: () => Promise<T>): Promise<T> {
  markOwnWrite();
  try {
    return await call();
  } finally {
    markOwnWrite();
  }
}

// Steps at least one of whose writes went through; a step none of whose writes did changed
// nothing and leaves the history. The ids are short and a run makes few of them.
const stepsWritten = new Set<string>();

/**
 * The one door for vault writes: stamps the own-write marker around the command, notes the
 * step in the history, and takes the step out again when none of its writes went through.
 * Answers the command's result record.
 */
export async function sendWrite<T, E>(
  step: StepChoice,
  label: StepLabel,
  call: (step: string) => Promise<CommandResult<T, E>>,
): Promise<CommandResult<T, E>> {
  announceStep(step, label);
  const refused = () => {
    if (!stepsWritten.has(step.id)) journal?.abandoned(step.id);
  };
  try {
    const result = await asOwnWrite(() => call(step.id));
    if (result.status === 'ok') {
      stepsWritten.add(step.id);
      // What the change does once the core answered (a new row's place in a stored order)
      // belongs to the same step.
      announceStep(step, label);
    } else refused();
    return result;
  } catch (error) {
    refused();
    throw error;
  }
}
