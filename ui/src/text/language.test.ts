import { afterEach, describe, expect, it } from 'vitest';
import { i18n, translate } from './i18n';
import { changeLanguage, initialiseLanguage } from './language';

afterEach(() => changeLanguage('en'));

describe('language', () => {
  it.each([
    ['a saved language the table lacks', 'fr', 'de-DE'],
    ['a system locale the table lacks', null, 'pt-BR'],
    ['no system locale', null, null],
  ])('falls back to English for %s', async (_case, saved, locale) => {
    await initialiseLanguage(saved, async () => locale);
    expect(i18n.language).toBe('en');
    expect(document.documentElement.lang).toBe('en');
  });

  it('uses English when the locale cannot be read', async () => {
    await initialiseLanguage(null, () => Promise.reject(new Error('no bridge')));
    expect(i18n.language).toBe('en');
  });

  it('sets the writing direction on every switch', async () => {
    await changeLanguage('ar');
    expect(document.documentElement.dir).toBe('rtl');
    await changeLanguage('en');
    expect(document.documentElement.dir).toBe('ltr');
  });

  it('fills placeholders verbatim and shows a missing key as itself', () => {
    expect(translate('menu.about', { appName: '<Pellix>' })).toBe('About <Pellix>');
    expect(translate('menu.go')).toBe('Go');
    expect(translate('menu.go.areas')).toBe('Areas');
    expect(translate('no.such.key')).toBe('no.such.key');
  });
});
