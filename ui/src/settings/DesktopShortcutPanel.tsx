import { useQuery, useQueryClient } from '@tanstack/react-query';
import { Copy, Keyboard } from 'lucide-react';
import { useEffect } from 'react';
import { useText } from '../text/use-text';
import { toast } from 'sonner';
import { CommandFailure, clipboard, desktopShortcuts, listen } from '../platform';
import type { DesktopShortcutBinding } from '../platform';
import { SettingsGroup, buttonClass } from './SettingsParts';

const bindingQuery = {
  queryKey: ['desktop-shortcut-binding'] as const,
  queryFn: () => desktopShortcuts.binding(),
  staleTime: Infinity,
};

function failureText(error: unknown): string | undefined {
  if (error instanceof CommandFailure && typeof error.value === 'string') return error.value;
  return error instanceof Error ? error.message : undefined;
}

/**
 * Where the desktop owns global shortcuts (a Wayland session), hands the quick entry shortcut
 * to it: GNOME's keyboard shortcuts, the desktop portal, or a command to bind by hand. Shows
 * nothing on X11, where the program grabs the keys itself.
 */
export function DesktopShortcutPanel() {
  const t = useText();
  const queryClient = useQueryClient();
  const binding = useQuery(bindingQuery).data;
  useEffect(
    () =>
      listen('desktop-shortcut-changed', (state) =>
        queryClient.setQueryData(bindingQuery.queryKey, state),
      ),
    [queryClient],
  );
  if (!binding || binding.session !== 'wayland') return null;

  const act = async (action: () => Promise<DesktopShortcutBinding>) => {
    try {
      queryClient.setQueryData(bindingQuery.queryKey, await action());
    } catch (error) {
      const description = failureText(error);
      toast.error(t('preferences.quickEntry.desktopFailed'), description ? { description } : {});
    }
  };
  const copyCommand = async () => {
    try {
      await clipboard.writeText(binding.command);
      toast.success(t('preferences.quickEntry.commandCopied'));
    } catch {
      toast.error(t('toast.error.generic'));
    }
  };

  let body;
  switch (binding.method) {
    case 'gnome':
      body = binding.bound ? (
        <>
          <p className="text-[13px] text-fg">{t('preferences.quickEntry.gnomeAdded')}</p>
          <button
            type="button"
            data-testid="remove-from-gnome"
            onClick={() => void act(desktopShortcuts.removeFromGnome)}
            className={buttonClass}
          >
            {t('preferences.quickEntry.removeFromGnome')}
          </button>
        </>
      ) : (
        <button
          type="button"
          data-testid="add-to-gnome"
          onClick={() => void act(desktopShortcuts.addToGnome)}
          className={buttonClass}
        >
          <Keyboard size={13} aria-hidden />
          {t('preferences.quickEntry.addToGnome')}
        </button>
      );
      break;
    case 'portal':
      body = binding.pending ? (
        <p role="status" className="text-[13px] text-fg">
          {t('preferences.quickEntry.portalPending')}
        </p>
      ) : binding.bound ? (
        <p className="text-[13px] text-fg">{t('preferences.quickEntry.portalBound')}</p>
      ) : (
        <button
          type="button"
          data-testid="bind-portal"
          onClick={() => void act(desktopShortcuts.bindThroughPortal)}
          className={buttonClass}
        >
          <Keyboard size={13} aria-hidden />
          {t('preferences.quickEntry.bindPortal')}
        </button>
      );
      break;
    case 'manual':
      body = (
        <>
          <p className="text-[13px] text-fg">{t('preferences.quickEntry.manualIntro')}</p>
          <div className="flex items-center gap-2">
            <code
              data-testid="quick-entry-command"
              className="min-w-0 flex-1 truncate rounded-md border border-line bg-subtle px-2 py-1 font-mono text-xs text-fg select-all"
            >
              {binding.command}
            </code>
            <button
              type="button"
              data-testid="copy-quick-entry-command"
              onClick={() => void copyCommand()}
              className={buttonClass}
            >
              <Copy size={13} aria-hidden />
              {t('preferences.quickEntry.copyCommand')}
            </button>
          </div>
        </>
      );
      break;
  }

  return (
    <SettingsGroup title={t('preferences.quickEntry.desktop')}>
      <div data-testid="desktop-shortcut" className="flex flex-col items-start gap-2 py-3">
        <p className="text-xs text-muted">{t('preferences.quickEntry.desktopOwnsShortcuts')}</p>
        {body}
        {binding.error && (
          <p role="alert" className="text-xs text-danger">
            {binding.error}
          </p>
        )}
      </div>
    </SettingsGroup>
  );
}
