import { appInfo, dialog } from '../platform';
import { translate } from '../text/i18n';

/** The About box: the name, the version and how the program was built. */
export async function showAboutBox(): Promise<void> {
  const version = await appInfo.version().catch(() => '');
  const text = [
    translate('about.name'),
    translate('about.version', { version }),
    translate('about.built'),
  ].join('\n\n');
  await dialog.message(text, { title: translate('about.name') });
}
