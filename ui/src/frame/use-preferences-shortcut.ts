import { useEffect } from 'react';
import { useUiStore } from '../state/ui-store';

/**
 * CmdOrCtrl+, opens the preferences dialog. The command registry takes this chord over
 * once it exists; until then the dialog (and with it the theme choice) stays reachable.
 */
export function usePreferencesShortcut(): void {
  const setPreferencesOpen = useUiStore((state) => state.setPreferencesOpen);
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== ',' || !(event.ctrlKey || event.metaKey) || event.altKey) return;
      event.preventDefault();
      setPreferencesOpen(true);
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [setPreferencesOpen]);
}
