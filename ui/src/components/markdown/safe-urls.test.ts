import { describe, expect, it } from 'vitest';
import { loadableImage, openableLink, pastedWebAddress } from './safe-urls';

describe('addresses from notes', () => {
  it.each([
    ['https://example.com/a?b=c', 'https://example.com/a?b=c'],
    ['http://example.com', 'http://example.com'],
    ['mailto:me@example.com', 'mailto:me@example.com'],
    ['  HTTPS://example.com  ', 'HTTPS://example.com'],
    ['javascript:alert(1)', null],
    ['JaVaScRiPt:alert(1)', null],
    ['java\tscript:alert(1)', null],
    ['\u0001javascript:alert(1)', null],
    ['data:text/html,<script>alert(1)</script>', null],
    ['file:///etc/passwd', null],
    ['vbscript:msgbox', null],
    ['pellix://task/1', null],
    ['/index.html', null],
    ['#top', null],
    ['', null],
  ])('a link to %j opens %j', (href, expected) => {
    expect(openableLink(href)).toBe(expected);
  });

  it.each([
    ['https://example.com/a.png', 'https://example.com/a.png'],
    ['data:image/png;base64,AAAA', 'data:image/png;base64,AAAA'],
    ['http://example.com/a.png', ''],
    ['javascript:alert(1)', ''],
    ['file:///home/me/a.png', ''],
    ['x', ''],
  ])('an image from %j loads %j', (src, expected) => {
    expect(loadableImage(src)).toBe(expected);
  });

  it.each([
    [' https://example.com/page ', 'https://example.com/page'],
    ['http://example.com', 'http://example.com'],
    ['https://example.com two words', null],
    ['example.com', null],
    ['javascript:alert(1)', null],
    ['mailto:me@example.com', null],
  ])('pasting %j links %j', (text, expected) => {
    expect(pastedWebAddress(text)).toBe(expected);
  });
});
