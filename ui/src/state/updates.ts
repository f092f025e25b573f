import { notifications } from '../data/notify';
import { dialog, listen, processControl, shellLog, updater } from '../platform';
import { translate } from '../text/i18n';

const log = (level: 'debug' | 'info' | 'error', message: string) =>
  shellLog.log(level, message).catch(() => undefined);

const errorText = (error: unknown) =>
  error instanceof Error ? error.message : typeof error === 'string' ? error : String(error);

/** The menu's update check: reports the answer as a toast and installs nothing. */
export async function checkForUpdatesFromMenu(): Promise<void> {
  try {
    const update = await updater.check();
    if (update)
      notifications.info(
        translate('update.available.title'),
        translate('update.available.message', { version: update.version }),
      );
    else
      notifications.success(
        translate('update.upToDate.title'),
        translate('update.upToDate.message'),
      );
  } catch (error) {
    void log('error', `Update check failed: ${errorText(error)}`);
    notifications.error(translate('update.failed.title'), translate('update.failed.message'));
  }
}

/**
 * The check after start: offers a newer version, downloads, verifies and installs it when
 * the user agrees, then offers a restart. A failed check is only logged.
 */
export async function offerUpdateAtStart(): Promise<void> {
  let version: string;
  try {
    const update = await updater.check();
    if (!update) return;
    version = update.version;
  } catch (error) {
    void log('info', `Update check at start failed: ${errorText(error)}`);
    return;
  }
  if (!(await dialog.ask(translate('update.ask', { version })))) return;
  const stopProgress = listen('updater://progress', ({ downloaded, total }) => {
    void log('debug', `Update download: ${downloaded} of ${total} bytes`);
  });
  try {
    await updater.downloadAndInstall();
  } catch (error) {
    await dialog.message(translate('update.installFailed', { error: errorText(error) }), {
      kind: 'error',
    });
    return;
  } finally {
    stopProgress();
  }
  void log('info', `Update to ${version} installed`);
  if (await dialog.ask(translate('update.done'))) await processControl.restart();
}

const START_CHECK_DELAY_MS = 5000;
let scheduled = false;

/** Runs the start-up check once per page load, five seconds after start. */
export function scheduleUpdateCheckAtStart(): void {
  if (scheduled) return;
  scheduled = true;
  setTimeout(() => void offerUpdateAtStart(), START_CHECK_DELAY_MS);
}
