import type { QueryClient } from '@tanstack/react-query';
import type { StepAnswer, VaultError } from '../platform';
import { commands } from './command-access';
import type { CommandResult } from './command-result';
import { formatCommandError } from './error-format';
import { asOwnWrite } from './write-steps';
import { handleVaultChanged } from './vault-changed';

type Direction = 'undo' | 'redo';

/**
 * Has the core put a step's files back (undo) or forward again (redo), then brings the
 * cache up to date through the same path as any change on disk.
 */
export async function sendStepReplay(
  client: QueryClient,
  direction: Direction,
  step: string,
): Promise<CommandResult<StepAnswer, VaultError>> {
  const result = await asOwnWrite(() =>
    direction === 'undo' ? commands.undoStep(step) : commands.redoStep(step),
  );
  if (result.status === 'ok') await handleVaultChanged(client);
  return result;
}

/** The core's own words for a refusal: they name the file ("… was changed by another program"). */
export function replayErrorText(error: VaultError): string {
  const message = (error as { message?: unknown }).message;
  return typeof message === 'string' && message !== '' ? message : formatCommandError(error);
}
