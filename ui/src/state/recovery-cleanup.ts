import { commands } from '../data/command-access';
import { shellLog } from '../platform';

const log = (level: 'info' | 'warn', message: string) =>
  shellLog.log(level, message).catch(() => undefined);

/**
 * Asks the core to remove the recovery documents older than a week (crash records, copies of
 * outside edits kept aside). Runs once at start-up beside everything else; its answer is only
 * logged, and a failure leaves the documents for the next start.
 */
export async function cleanUpOldRecoveryFiles(): Promise<void> {
  try {
    const result = await commands.cleanupOldRecoveryFiles();
    if (result.status === 'ok') await log('info', `Removed ${result.data} old recovery files`);
    else await log('warn', `Recovery cleanup failed: ${JSON.stringify(result.error)}`);
  } catch (error) {
    await log('warn', `Recovery cleanup failed: ${String(error)}`);
  }
}
