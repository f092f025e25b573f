import { useQueryClient } from '@tanstack/react-query';
import { createContext, useContext, useEffect, useState } from 'react';
import { createCommandContext } from './command-context';
import { registerMainWindowCommands } from './index';
import { installKeyboardHandler } from './keyboard-handler';
import { loadPlatform } from './platform-info';
import { useAppMenu } from './use-app-menu';
import { useContextMenus } from './use-context-menus';
import type { CommandContext } from './types';

let registered = false;

/**
 * Fills the registry once, makes the page's command context and listens for shortcuts
 * for as long as the main window's page lives.
 */
export function useMainWindowCommands(): CommandContext {
  const client = useQueryClient();
  const [context] = useState(() => {
    if (!registered) {
      registerMainWindowCommands();
      registered = true;
    }
    return createCommandContext(client);
  });
  useEffect(() => {
    void loadPlatform();
    return installKeyboardHandler(() => context);
  }, [context]);
  useAppMenu(context);
  useContextMenus(context);
  return context;
}

export const CommandContextReact = createContext<CommandContext | null>(null);

export function useCommandContext(): CommandContext {
  const context = useContext(CommandContextReact);
  if (!context) throw new Error('useCommandContext outside the main window');
  return context;
}
