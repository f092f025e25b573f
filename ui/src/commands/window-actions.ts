import { toast } from 'sonner';
import { currentWindow } from '../platform';
import { translate } from '../text/i18n';

const messageOf = (error: unknown) =>
  error instanceof Error && error.message ? error.message : 'Unknown error';

async function run(operation: () => Promise<unknown>, errorKey: string): Promise<void> {
  try {
    await operation();
  } catch (error) {
    toast.error(translate(errorKey, { message: messageOf(error) }));
  }
}

/** The window actions behind the caption buttons, each reporting its own failure. */
export const windowActions = {
  close: () => run(currentWindow.close, 'toast.error.windowCloseFailed'),
  minimize: () => run(currentWindow.minimize, 'toast.error.windowMinimizeFailed'),
  toggleMaximize: () => run(currentWindow.toggleMaximize, 'toast.error.windowMaximizeFailed'),
  enterFullscreen: () =>
    run(() => currentWindow.setFullscreen(true), 'toast.error.fullscreenEnterFailed'),
  exitFullscreen: () =>
    run(() => currentWindow.setFullscreen(false), 'toast.error.fullscreenExitFailed'),
};
