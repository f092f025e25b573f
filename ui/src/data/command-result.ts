import { CommandFailure } from '../platform';

/** What a command answered: its result, or the error value it reported. */
export type CommandResult<T, E = unknown> =
  { status: 'ok'; data: T } | { status: 'error'; error: E };

/**
 * Turns a command's promise into a result record. Only errors the command reported are
 * wrapped; a call that could not be made at all still rejects.
 */
export async function toResult<T, E = unknown>(call: Promise<T>): Promise<CommandResult<T, E>> {
  try {
    return { status: 'ok', data: await call };
  } catch (error) {
    if (error instanceof CommandFailure) return { status: 'error', error: error.value as E };
    throw error;
  }
}
