import { Command as Cmdk } from 'cmdk';
import { Dialog } from 'radix-ui';
import { useState } from 'react';
import { executeCommand, getAllCommands, getCommandLabel } from '../commands';
import { currentPlatform } from '../commands/platform-info';
import { formatShortcut, shortcutOn } from '../commands/shortcuts';
import { PALETTE_INPUT_ATTRIBUTE } from '../commands/text-focus';
import { groupForPalette } from '../commands/palette-groups';
import type { Command } from '../commands/types';
import { useCommandContext } from '../commands/use-commands';
import type { OsPlatform } from '../platform';
import { useUiStore } from '../state/ui-store';
import { CommandIcon } from './CommandIcon';
import { keepPlacedFocus } from './overlay-focus';
import { i18n } from '../text/i18n';
import { useText } from '../text/use-text';

function ShortcutHint({ command, platform }: { command: Command; platform: OsPlatform }) {
  const shortcut = shortcutOn(command, platform);
  if (!shortcut) return null;
  return (
    <kbd className="ml-auto shrink-0 rounded border border-line px-1.5 font-sans text-[11px] text-muted">
      {formatShortcut(shortcut, platform)}
    </kbd>
  );
}

/** The modal list of commands, filtered by the registry and shown as it orders them. */
export function CommandPalette() {
  const t = useText();
  const open = useUiStore((state) => state.commandPaletteOpen);
  const setOpen = useUiStore((state) => state.setCommandPaletteOpen);
  const context = useCommandContext();
  const [query, setQuery] = useState('');

  const close = (next: boolean) => {
    setOpen(next);
    if (!next) setQuery('');
  };

  const choose = (id: string) => {
    close(false);
    void executeCommand(id, context).then((result) => {
      if (!result.success) context.showToast(result.error, 'error');
    });
  };

  const heading = (group: string) => {
    const key = `commands.group.${group}`;
    return i18n.exists(key) ? t(key) : group.charAt(0).toUpperCase() + group.slice(1);
  };

  const platform = currentPlatform();
  const groups = open
    ? groupForPalette(
        getAllCommands(context, query, t).filter(
          (command) => command.surfaces?.commandPalette !== false,
        ),
      )
    : [];

  return (
    <Dialog.Root open={open} onOpenChange={close}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-40 bg-black/30" />
        <Dialog.Content
          data-testid="command-palette"
          onCloseAutoFocus={keepPlacedFocus}
          className="fixed inset-x-0 top-[15vh] z-50 mx-auto w-[min(620px,90vw)] overflow-hidden rounded-xl border border-line bg-app shadow-[var(--shadow)]"
        >
          <Dialog.Title className="sr-only">{t('commandPalette.title')}</Dialog.Title>
          <Dialog.Description className="sr-only">
            {t('commandPalette.placeholder')}
          </Dialog.Description>
          <Cmdk shouldFilter={false} vimBindings={false} loop label={t('commandPalette.title')}>
            <Cmdk.Input
              {...{ [PALETTE_INPUT_ATTRIBUTE]: '' }}
              value={query}
              onValueChange={setQuery}
              placeholder={t('commandPalette.placeholder')}
              className="h-11 w-full border-b border-line bg-transparent px-4 text-[14px] outline-none placeholder:text-faint"
            />
            <Cmdk.List className="max-h-[min(420px,60vh)] overflow-y-auto p-1.5">
              <Cmdk.Empty className="px-3 py-6 text-center text-[13px] text-muted">
                {t('commandPalette.noResults')}
              </Cmdk.Empty>
              {groups.map(([group, commands]) => (
                <Cmdk.Group
                  key={group}
                  heading={heading(group)}
                  className="[&_[cmdk-group-heading]]:px-2.5 [&_[cmdk-group-heading]]:pt-2 [&_[cmdk-group-heading]]:pb-1 [&_[cmdk-group-heading]]:text-[11px] [&_[cmdk-group-heading]]:font-semibold [&_[cmdk-group-heading]]:tracking-wide [&_[cmdk-group-heading]]:text-faint [&_[cmdk-group-heading]]:uppercase"
                >
                  {commands.map((command) => (
                    <Cmdk.Item
                      key={command.id}
                      value={command.id}
                      data-command-id={command.id}
                      onSelect={choose}
                      className="flex h-9 cursor-default items-center gap-2.5 rounded-md px-2.5 text-[13px] data-[selected=true]:bg-selected"
                    >
                      <CommandIcon name={command.icon} />
                      <span className="shrink-0">{getCommandLabel(command, t)}</span>
                      {command.descriptionKey && (
                        <span className="min-w-0 flex-1 truncate text-[12px] text-muted">
                          {t(command.descriptionKey)}
                        </span>
                      )}
                      <ShortcutHint command={command} platform={platform} />
                    </Cmdk.Item>
                  ))}
                </Cmdk.Group>
              ))}
            </Cmdk.List>
          </Cmdk>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
