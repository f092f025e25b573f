import { commands } from '../data/command-access';
import { clipboard, opener } from '../platform';
import { translate } from '../text/i18n';
import { currentPlatform } from './platform-info';
import { fileTest, requireTarget, targetFile } from './targets';
import type { Command, CommandContext } from './types';

const ALL_ENTITIES = ['task', 'project', 'area'] as const;

/** The label of the reveal command names the platform's file manager. */
export function revealLabelKey(): string {
  switch (currentPlatform()) {
    case 'windows':
      return 'commands.revealInFinder.label.windows';
    case 'macos':
      return 'commands.revealInFinder.label.macos';
    default:
      return 'commands.revealInFinder.label.linux';
  }
}

const fileCommand = (
  id: string,
  key: string,
  group: 'file' | 'clipboard',
  keywords: string[],
  execute: (context: CommandContext) => unknown,
  extra: Partial<Command> = {},
): Command => ({
  id,
  labelKey: `commands.${key}.label`,
  descriptionKey: `commands.${key}.description`,
  group,
  keywords,
  surfaces: { contextMenu: [...ALL_ENTITIES] },
  isAvailable: fileTest,
  execute,
  ...extra,
});

/** Runs a shell call and reports its outcome by toast. */
async function withToasts(
  context: CommandContext,
  call: () => Promise<unknown>,
  errorKey: string,
  successKey?: string,
): Promise<void> {
  try {
    await call();
    if (successKey) context.showToast(translate(successKey), 'success');
  } catch {
    context.showToast(translate(errorKey), 'error');
  }
}

export const localUrl = (path: string) => `pellix://open?path=${encodeURIComponent(path)}`;
export const obsidianUrl = (path: string) => `obsidian://open?path=${encodeURIComponent(path)}`;

const pathOf = (context: CommandContext) => requireTarget(targetFile(context)).path;

/** Commands on the file behind a task, project or area. */
export const fileCommands: Command[] = [
  fileCommand(
    'reveal-in-finder',
    'revealInFinder',
    'file',
    ['reveal', 'finder', 'explorer', 'show', 'folder', 'directory'],
    (context) =>
      withToasts(
        context,
        () => opener.revealItemInDir(pathOf(context)),
        'commands.revealInFinder.error',
      ),
  ),
  fileCommand(
    'open-in-default-app',
    'openInDefaultApp',
    'file',
    ['open', 'default', 'app', 'application', 'editor'],
    (context) =>
      withToasts(
        context,
        () => opener.openPath(pathOf(context)),
        'commands.openInDefaultApp.error',
      ),
  ),
  fileCommand(
    'open-in-obsidian',
    'openInObsidian',
    'file',
    ['open', 'obsidian', 'vault', 'note'],
    (context) =>
      withToasts(
        context,
        () => context.openExternalUrl(obsidianUrl(pathOf(context))),
        'commands.openInObsidian.error',
      ),
    { isAvailable: (context) => fileTest(context) && context.isObsidianEnabled() },
  ),
  fileCommand(
    'copy-file-path',
    'copyFilePath',
    'clipboard',
    ['copy', 'path', 'file', 'location'],
    (context) =>
      withToasts(
        context,
        () => clipboard.writeText(pathOf(context)),
        'commands.copyFilePath.error',
        'commands.copyFilePath.success',
      ),
    { shortcut: 'Alt+CmdOrCtrl+C' },
  ),
  fileCommand(
    'copy-local-url',
    'copyLocalUrl',
    'clipboard',
    ['copy', 'url', 'link', 'local', 'pellix'],
    (context) =>
      withToasts(
        context,
        () => clipboard.writeText(localUrl(pathOf(context))),
        'commands.copyLocalUrl.error',
        'commands.copyLocalUrl.success',
      ),
  ),
  fileCommand(
    'copy-as-markdown',
    'copyAsMarkdown',
    'clipboard',
    ['copy', 'markdown', 'md', 'file', 'content'],
    (context) =>
      withToasts(
        context,
        async () => {
          const target = requireTarget(targetFile(context));
          const result = await commands.getEntityRawContent(target.type, target.id);
          if (result.status === 'error') throw new Error('read failed');
          await clipboard.writeText(result.data);
        },
        'commands.copyAsMarkdown.error',
        'commands.copyAsMarkdown.success',
      ),
  ),
];

// The reveal label is looked up when shown, as the platform is known only after start-up.
Object.defineProperty(fileCommands[0], 'labelKey', { get: revealLabelKey, enumerable: true });
