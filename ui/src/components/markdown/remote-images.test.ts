import { describe, expect, it } from 'vitest';
import { imageSource } from './remote-images';

describe('imageSource', () => {
  it.each([
    [
      'data:image/png;base64,iVBORw0KGgo=',
      { kind: 'inline', src: 'data:image/png;base64,iVBORw0KGgo=' },
    ],
    [
      'https://pixel.evil.example/p.png',
      { kind: 'remote', src: 'https://pixel.evil.example/p.png' },
    ],
    ['  HTTP://example.org/a.gif ', { kind: 'remote', src: 'HTTP://example.org/a.gif' }],
    ['java\tscript:alert(1)', { kind: 'none' }],
    ['data:text/html,<script>', { kind: 'none' }],
    ['/remote-image?src=https://x.example/p.png', { kind: 'none' }],
    ['file:///etc/passwd', { kind: 'none' }],
    ['', { kind: 'none' }],
  ])('%j', (src, expected) => {
    expect(imageSource(src)).toEqual(expected);
  });
});
