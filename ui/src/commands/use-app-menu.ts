import { useQueryClient } from '@tanstack/react-query';
import { useEffect } from 'react';
import { queryKeys } from '../data/query-keys';
import { currentWindow, listen, menus } from '../platform';
import { showAboutBox } from '../state/about';
import { useHistoryStore } from '../state/history-store';
import { useTaskDetailStore } from '../state/task-detail-store';
import { checkForUpdatesFromMenu } from '../state/updates';
import { i18n, translate } from '../text/i18n';
import { buildAppMenu, isQuietMenuItem, MENU_ACTIONS } from './app-menu';
import { executeCommand } from './registry';
import { isTyping } from './text-focus';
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

async function onMenuItem(id: string, context: CommandContext): Promise<void> {
  switch (id) {
    case MENU_ACTIONS.about:
      return showAboutBox();
    case MENU_ACTIONS.checkForUpdates:
      return checkForUpdatesFromMenu();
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
 * language, the open task, the cached areas or projects, the history or the text focus change.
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
    const offHistory = useHistoryStore.subscribe((state, previous) => {
      if (state.done !== previous.done || state.undone !== previous.undone) rebuild();
    });
    // Undo and Redo belong to a text field while it has the focus.
    let typing = isTyping();
    const onFocusChange = () => {
      // focusout runs before the next element has the focus: look once it has settled.
      setTimeout(() => {
        if (isTyping() === typing) return;
        typing = isTyping();
        rebuild();
      });
    };
    document.addEventListener('focusin', onFocusChange);
    document.addEventListener('focusout', onFocusChange);
    return () => {
      offHistory();
      document.removeEventListener('focusin', onFocusChange);
      document.removeEventListener('focusout', onFocusChange);
      offClick();
      offTask();
      offCache();
      i18n.off('languageChanged', rebuild);
    };
  }, [client, context]);
}
