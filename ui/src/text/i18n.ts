import i18next from 'i18next';
import { initReactI18next } from 'react-i18next';
import { stringsEn } from './strings-en';

/** The string tables, in the order the language list shows them. */
export const stringTables: Record<string, Record<string, string>> = { en: stringsEn };

// Keys are flat: "menu.go" and "menu.go.areas" are both texts, so dots never nest.
void i18next.use(initReactI18next).init({
  resources: Object.fromEntries(
    Object.entries(stringTables).map(([code, table]) => [code, { translation: table }]),
  ),
  lng: 'en',
  fallbackLng: false,
  keySeparator: false,
  nsSeparator: false,
  returnNull: false,
  initAsync: false,
  // Values are rendered as text by React, never as markup.
  interpolation: { escapeValue: false },
});

export const i18n = i18next;

/** The text of a key in the current language; a missing key yields the key itself. */
export function translate(key: string, params?: Record<string, string | number>): string {
  return i18next.t(key, params ?? {});
}
