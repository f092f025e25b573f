import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { emit, type Theme } from '../platform';
import { ThemeContext } from './theme-context';
import { applyAppearance, onSystemAppearanceChange, resolveAppearance } from './theme';
import { isTheme, readStoredTheme, writeStoredTheme } from './theme-storage';

interface ThemeProviderProps {
  /** The theme of the stored preferences once they arrive; adopted once per page. */
  preferencesTheme: string | null | undefined;
  children: ReactNode;
}

export function ThemeProvider({ preferencesTheme, children }: ThemeProviderProps) {
  const [theme, setThemeState] = useState<Theme>(readStoredTheme);
  const adopted = useRef(false);

  // The first preferences to arrive may set the theme; later reloads never override the
  // user's choice. The adopted theme is stored and announced like a choice, so that the
  // quick entry window (which reads only the stored word) shows the same theme.
  useEffect(() => {
    if (adopted.current || preferencesTheme == null) return;
    adopted.current = true;
    if (!isTheme(preferencesTheme) || preferencesTheme === readStoredTheme()) return;
    writeStoredTheme(preferencesTheme);
    setThemeState(preferencesTheme);
    emit('theme-changed', { theme: preferencesTheme }).catch(() => undefined);
  }, [preferencesTheme]);

  useEffect(() => {
    applyAppearance(resolveAppearance(theme));
    if (theme !== 'system') return undefined;
    return onSystemAppearanceChange(() => applyAppearance(resolveAppearance('system')));
  }, [theme]);

  const setTheme = useCallback((next: Theme) => {
    writeStoredTheme(next);
    setThemeState(next);
    emit('theme-changed', { theme: next }).catch(() => undefined);
  }, []);

  const value = useMemo(() => ({ theme, setTheme }), [theme, setTheme]);
  return <ThemeContext.Provider value={value}>{children}</ThemeContext.Provider>;
}
