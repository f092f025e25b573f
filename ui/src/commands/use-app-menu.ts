import { useQueryClient } from '@tanstack/react-query';
import { useEffect } from 'react';
import { queryKeys } from '../data/query-keys';
import { appInfo, currentWindow, dialog, listen, menus } from '../platform';
import { useTaskDetailStore } from '../state/task-detail-store';
import { i18n, translate } from '../text/i18n';
import { APP_NAME, buildAppMenu, isQuietMenuItem, MENU_ACTIONS } from './app-menu';
import { executeCommand } from './registry';
import type { CommandContext } from './types';
import { windowActions } from './window-actions';

let lastBuild = 0;

/** Builds and installs the menu; a failed build is logged and the previous menu stays. */
async function installAppMenu(context: CommandContext): Promise<void> {
  const build = ++lastBuild;
  try {
    const menu = buildAppMenu(context, translate);
    // A newer build started meanwhile: it wins.
    if (build !== lastBuild) return;
    await menus.setAppMenu(menu);
  } catch (error) {
    console.error('Failed to build the application menu', error);
  }
}

async function showAbout(): Promise<void> {
  const version = await appInfo.version().catch(() => '');
  await dialog.message(
    [APP_NAME, translate('about.version', { version }), translate('about.built')].join('\n\n'),
    { title: translate('menu.about', { appName: APP_NAME }) },
  );
}

async function onMenuItem(id: string, context: CommandContext): Promise<void> {
  switch (id) {
    case MENU_ACTIONS.about:
      return showAbout();
    case MENU_ACTIONS.checkForUpdates:
      // This build carries no updater service, so the check cannot be made.
      context.showToast(translate('update.checkFailed'), 'error');
      return;
    case MENU_ACTIONS.zoom:
      return windowActions.toggleMaximize();
    case MENU_ACTIONS.bringAllToFront:
      await currentWindow.setFocus().catch(() => undefined);
      return;
  }
  const result = await executeCommand(id, context);
  if (!result.success && !isQuietMenuItem(id, context)) context.showToast(result.error, 'error');
}

/**
 * Installs the application menu once the commands are registered, and again whenever the
 * language, the open task, or the cached areas or projects change.
 */
export function useAppMenu(context: CommandContext): void {
  const client = useQueryClient();
  useEffect(() => {
    const rebuild = () => void installAppMenu(context);
    rebuild();
    const offClick = listen('menu-item-clicked', ({ id }) => void onMenuItem(id, context));
    const offTask = useTaskDetailStore.subscribe((state, previous) => {
      if (state.openTaskId !== previous.openTaskId) rebuild();
    });
    const offCache = client.getQueryCache().subscribe((event) => {
      if (event.type !== 'updated' || event.action.type !== 'success') return;
      const key = event.query.queryKey;
      if (key.length !== 2 || key[0] !== queryKeys.areas[0]) return;
      if (key[1] === queryKeys.areas[1] || key[1] === queryKeys.projects[1]) rebuild();
    });
    i18n.on('languageChanged', rebuild);
    return () => {
      offClick();
      offTask();
      offCache();
      i18n.off('languageChanged', rebuild);
    };
  }, [client, context]);
}
