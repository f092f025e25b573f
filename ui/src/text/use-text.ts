import type { TFunction } from 'i18next';
import { useSyncExternalStore } from 'react';
import { i18n } from './i18n';

// react-i18next's hook copies the i18next instance's property descriptors and builds a
// fixed `t` for every component that mounts; a grid of a thousand cards spent a quarter of
// its first paint there, and the frame's first render a tenth of its time. Every component
// reads the text through this hook instead: one `t` per language, one listener per component.

let fixed: { language: string; t: TFunction } | null = null;

const currentT = (): TFunction => {
  if (fixed?.language !== i18n.language) {
    fixed = { language: i18n.language, t: i18n.getFixedT(null, 'translation') };
  }
  return fixed.t;
};

const subscribe = (onChange: () => void) => {
  i18n.on('languageChanged', onChange);
  return () => i18n.off('languageChanged', onChange);
};

/** The text of the current language, drawn again when the language changes. */
export function useText(): TFunction {
  return useSyncExternalStore(subscribe, currentT, currentT);
}
