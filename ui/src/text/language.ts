import { i18n, stringTables } from './i18n';
import { logger } from '../system/logger';

const LANGUAGE_NAMES: Record<string, string> = { en: 'English' };
const RIGHT_TO_LEFT = new Set(['ar', 'he', 'fa', 'ur']);

/** Language codes of the string tables, in table order. */
export function availableLanguages(): string[] {
  return Object.keys(stringTables);
}

/** The name a language is shown under; its code when it has none. */
export function languageDisplayName(code: string): string {
  return LANGUAGE_NAMES[code] ?? code;
}

export function isRightToLeft(code: string): boolean {
  return RIGHT_TO_LEFT.has(code);
}

/** Switches the current language and sets the document's dir and lang. */
export async function changeLanguage(code: string): Promise<void> {
  await i18n.changeLanguage(code);
  document.documentElement.dir = isRightToLeft(code) ? 'rtl' : 'ltr';
  document.documentElement.lang = code;
}

/** The language part of a locale such as "de-DE", lower-cased. */
export function languageOfLocale(locale: string): string {
  return (locale.split('-')[0] ?? '').toLowerCase();
}

/**
 * Chooses the language at start: the saved one when the table has it, else the system
 * locale's language when the table has it, else English.
 */
export async function initialiseLanguage(
  savedLanguage: string | null,
  readSystemLocale: () => Promise<string | null>,
): Promise<void> {
  const available = availableLanguages();
  try {
    if (savedLanguage) {
      if (available.includes(savedLanguage)) {
        await changeLanguage(savedLanguage);
      } else {
        logger.info('Saved language not available, using English');
        await changeLanguage('en');
      }
      return;
    }
    const locale = await readSystemLocale();
    const systemLanguage = locale ? languageOfLocale(locale) : '';
    await changeLanguage(available.includes(systemLanguage) ? systemLanguage : 'en');
  } catch {
    await changeLanguage('en');
  }
}
