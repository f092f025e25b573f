import { queryOptions } from '@tanstack/react-query';
import { appInfo, coreCommands } from '../platform';
import { queryKeys } from './query-keys';

// Facts that cannot change while the page lives: fetched once, never stale.

export const isDevModeQuery = queryOptions({
  queryKey: queryKeys.isDevMode,
  queryFn: () => coreCommands.isDevMode(),
  staleTime: Infinity,
});

export const defaultQuickPaneShortcutQuery = queryOptions({
  queryKey: queryKeys.defaultQuickPaneShortcut,
  queryFn: () => coreCommands.getDefaultQuickPaneShortcut(),
  staleTime: Infinity,
});

export const appVersionQuery = queryOptions({
  queryKey: queryKeys.appVersion,
  queryFn: () => appInfo.version(),
  staleTime: Infinity,
});
