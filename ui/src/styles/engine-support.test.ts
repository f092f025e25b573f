import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';

// The shell's web engine (Qt 6.4 WebEngine) is Chromium 102. Tailwind's translate, scale
// and rotate utilities write the individual transform properties (Chromium 104), so an
// element styled with them silently stays untransformed there: a centred dialog drifts
// off screen. color-mix() (Chromium 111) in our own CSS has no fallback either.

const sourceRoot = join(import.meta.dirname, '..');

function sourceFiles(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return sourceFiles(path);
    return /\.tsx?$/.test(entry.name) && !/\.test\.tsx?$/.test(entry.name) ? [path] : [];
  });
}

const TRANSFORM_UTILITY = /(?<![\w[-])-?(?:translate|scale|rotate)-(?:[xyz]-)?[\d[]/g;

describe('styles the web engine can show', () => {
  it('uses no individual-transform utilities in components', () => {
    const offenders = sourceFiles(sourceRoot).flatMap((file) =>
      [...readFileSync(file, 'utf8').matchAll(TRANSFORM_UTILITY)].map(
        (match) => `${file.slice(sourceRoot.length + 1)}: ${match[0]}`,
      ),
    );
    expect(offenders).toEqual([]);
  });

  it('finds such utilities when they are there', () => {
    const sample = 'className="fixed -translate-x-1/2 scale-95 rotate-[3deg] translate-y-2"';
    expect(sample.match(TRANSFORM_UTILITY)).toEqual([
      '-translate-x-1',
      'scale-9',
      'rotate-[',
      'translate-y-2',
    ]);
  });

  it('keeps color-mix() out of the stylesheet', () => {
    const css = readFileSync(join(sourceRoot, 'styles/app.css'), 'utf8');
    expect(css.replace(/\/\*[\s\S]*?\*\//g, '')).not.toMatch(/color-mix\(/);
  });
});
