import { act, render } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { emit } from '../platform';
import { useTheme } from './theme-context';
import { applyStoredTheme } from './theme';
import { ThemeProvider } from './ThemeProvider';

vi.mock('../platform', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../platform')>()),
  emit: vi.fn().mockResolvedValue(undefined),
}));

const rootClasses = () => [...document.documentElement.classList].sort();
let systemDark = false;

beforeEach(() => {
  window.localStorage.clear();
  vi.mocked(emit).mockClear();
  systemDark = false;
  window.matchMedia = vi.fn().mockImplementation(() => ({
    matches: systemDark,
    addEventListener: vi.fn(),
    removeEventListener: vi.fn(),
  }));
});

describe('applyStoredTheme', () => {
  it.each([
    ['dark', false, ['dark']],
    ['light', true, ['light']],
    ['system', true, ['dark']],
    ['purple', false, ['light']],
    [null, true, ['dark']],
  ])('stored %j with a dark system %j gives %j', (stored, dark, classes) => {
    if (stored) window.localStorage.setItem('ui-theme', stored);
    systemDark = dark;
    document.documentElement.classList.add('light', 'dark');
    applyStoredTheme();
    expect(rootClasses()).toEqual(classes);
  });
});

describe('ThemeProvider', () => {
  let api: ReturnType<typeof useTheme> | null = null;
  function Probe() {
    api = useTheme();
    return null;
  }

  it('adopts the preferences theme once, storing and announcing it for the quick entry window', () => {
    const { rerender } = render(
      <ThemeProvider preferencesTheme="dark">
        <Probe />
      </ThemeProvider>,
    );
    expect(api?.theme).toBe('dark');
    expect(rootClasses()).toEqual(['dark']);
    expect(window.localStorage.getItem('ui-theme')).toBe('dark');
    expect(emit).toHaveBeenCalledWith('theme-changed', { theme: 'dark' });

    rerender(
      <ThemeProvider preferencesTheme="light">
        <Probe />
      </ThemeProvider>,
    );
    expect(api?.theme).toBe('dark');
  });

  it('stores the user’s choice and tells every window', () => {
    render(
      <ThemeProvider preferencesTheme={undefined}>
        <Probe />
      </ThemeProvider>,
    );
    act(() => api?.setTheme('dark'));
    expect(window.localStorage.getItem('ui-theme')).toBe('dark');
    expect(emit).toHaveBeenCalledWith('theme-changed', { theme: 'dark' });
    expect(rootClasses()).toEqual(['dark']);
  });
});
