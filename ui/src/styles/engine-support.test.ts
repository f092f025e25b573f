// @vitest-environment node
import { join } from 'node:path';
import { build, type Rollup } from 'vite';
import { describe, expect, it } from 'vitest';
import { unsupportedCss } from './engine-support';

const root = join(import.meta.dirname, '../..');

/** The style sheets of a production build, built in memory with the app's own config. */
async function builtCss(): Promise<string> {
  const result = await build({
    root,
    configFile: join(root, 'vite.config.ts'),
    logLevel: 'silent',
    build: { write: false },
  });
  const outputs = (Array.isArray(result) ? result : [result]) as Rollup.RollupOutput[];
  return outputs
    .flatMap((output) => output.output)
    .filter(
      (file): file is Rollup.OutputAsset => file.type === 'asset' && file.fileName.endsWith('.css'),
    )
    .map((file) => String(file.source))
    .join('\n');
}

describe('CSS for the Chromium 102 web engine', () => {
  it(
    'builds style sheets that hold nothing the engine cannot read',
    async () => {
      const css = await builtCss();
      expect(css.length).toBeGreaterThan(1000);
      expect(unsupportedCss(css)).toEqual([]);
    },
    // A production build: slow on a busy machine, and its speed is not what is tested.
    600_000,
  );

  it.each([
    ['.a{translate:var(--x) var(--y)}', /translate property/],
    ['.a{color:red;scale:1.1}', /scale property/],
    ['.a{rotate:90deg}', /rotate property/],
    ['.a{background:color-mix(in oklab,var(--bg) 50%,transparent)}', /color-mix/],
    ['@media (width>1px){.a{color:oklch(70% .1 200)}}', /colour function/],
    ['.a{&:hover{color:red}}', /nested selector/],
    ['.a:has(b){color:red}', /:has/],
    ['@container (width>1px){.a{color:red}}', /@container/],
  ])('finds %s', (css, message) => {
    expect(unsupportedCss(css)).toEqual([expect.stringMatching(message)]);
  });

  it.each([
    // The fallback stands outside; the engine skips the guarded block.
    '.a{color:var(--fg)}@supports (color:color-mix(in lab,red,red)){.a{color:color-mix(in oklab,var(--fg) 50%,transparent)}}',
    '.a{transform:translateX(-50%) rotate(3deg)}',
    '.a{--tw-rotate:rotate(3deg);transition-property:transform,translate,scale,rotate}',
    '.a{content:"rotate:1deg;color-mix("}',
    '/* translate:1px */.a{color:rgb(0 0 0/.5)}',
  ])('accepts %s', (css) => {
    expect(unsupportedCss(css)).toEqual([]);
  });
});
