import { afterEach, describe, expect, it } from 'vitest';
import { showTruncatedTitle } from './truncation-titles';

/** A text cut with an ellipsis (or not) inside a row; jsdom lays nothing out, so widths are set. */
function row(text: string, cut: boolean, ownTitle?: string) {
  const outer = document.createElement('div');
  const label = document.createElement('span');
  label.style.textOverflow = 'ellipsis';
  label.style.overflow = 'hidden';
  if (ownTitle) label.title = ownTitle;
  const inner = document.createElement('b');
  inner.textContent = text;
  label.append(inner);
  outer.append(label);
  document.body.append(outer);
  const setCut = (value: boolean) => {
    Object.defineProperty(label, 'scrollWidth', { configurable: true, value: value ? 300 : 100 });
    Object.defineProperty(label, 'clientWidth', { configurable: true, value: 100 });
  };
  setCut(cut);
  return { label, inner, setCut };
}

afterEach(() => document.body.replaceChildren());

describe('showTruncatedTitle', () => {
  it('gives a cut text its full text as the title, from the element under the pointer', () => {
    const { label, inner } = row('  Call the plumber about the boiler  ', true);
    showTruncatedTitle(inner);
    expect(label.title).toBe('Call the plumber about the boiler');
  });

  it('leaves a text that fits without a title, and takes its own title away once it fits', () => {
    const { label, inner, setCut } = row('Short', false);
    showTruncatedTitle(inner);
    expect(label.hasAttribute('title')).toBe(false);
    setCut(true);
    showTruncatedTitle(inner);
    expect(label.title).toBe('Short');
    setCut(false);
    showTruncatedTitle(inner);
    expect(label.hasAttribute('title')).toBe(false);
  });

  it('never replaces a title the element has of its own', () => {
    const { label, inner } = row('A long title', true, 'Written by the view');
    showTruncatedTitle(inner);
    expect(label.title).toBe('Written by the view');
  });
});
