import type { KeyboardEvent } from 'react';

/**
 * The chord modifier: Ctrl on Linux and Windows, Cmd on macOS. Either counts on every
 * platform, so a shortcut learnt on one machine works on the other.
 */
export const hasPrimaryModifier = (event: KeyboardEvent | globalThis.KeyboardEvent) =>
  event.ctrlKey || event.metaKey;

/** Moves focus to an element without scrolling its container. */
export const focusQuietly = (element: HTMLElement | null) =>
  element?.focus({ preventScroll: true });
