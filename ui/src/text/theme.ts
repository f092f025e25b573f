import type { Theme } from '../platform';
import { readStoredTheme } from './theme-storage';

export type Appearance = 'light' | 'dark';

const DARK_QUERY = '(prefers-color-scheme: dark)';

export function systemAppearance(): Appearance {
  return typeof window.matchMedia === 'function' && window.matchMedia(DARK_QUERY).matches
    ? 'dark'
    : 'light';
}

export function resolveAppearance(theme: Theme): Appearance {
  return theme === 'system' ? systemAppearance() : theme;
}

/** Sets exactly one of the classes "light" and "dark" on the root element. */
export function applyAppearance(appearance: Appearance): void {
  const root = document.documentElement;
  root.classList.remove('light', 'dark');
  root.classList.add(appearance);
}

/** Used by the quick entry page at start and on every `theme-changed`. */
export function applyStoredTheme(): void {
  applyAppearance(resolveAppearance(readStoredTheme()));
}

/** Calls back whenever the system's colour scheme changes; returns the unsubscribe. */
export function onSystemAppearanceChange(callback: () => void): () => void {
  if (typeof window.matchMedia !== 'function') return () => undefined;
  const query = window.matchMedia(DARK_QUERY);
  query.addEventListener('change', callback);
  return () => query.removeEventListener('change', callback);
}
