import { act, render, screen } from '@testing-library/react';
import { afterEach, expect, it } from 'vitest';
import { i18n } from './i18n';
import { changeLanguage } from './language';
import { useText } from './use-text';

afterEach(async () => {
  await act(() => changeLanguage('en'));
  i18n.removeResourceBundle('xx', 'translation');
});

function Label() {
  const t = useText();
  return <span data-testid="label">{t('task.untitled')}</span>;
}

it('draws the text again in the language switched to, and back', async () => {
  i18n.addResourceBundle('xx', 'translation', { 'task.untitled': 'Sans titre' });
  render(<Label />);
  const english = screen.getByTestId('label').textContent;
  expect(english).not.toBe('Sans titre');
  await act(() => changeLanguage('xx'));
  expect(screen.getByTestId('label').textContent).toBe('Sans titre');
  await act(() => changeLanguage('en'));
  expect(screen.getByTestId('label').textContent).toBe(english);
});
