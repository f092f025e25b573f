/**
 * Finds CSS that Chromium 102 (Qt 6.4's web engine) cannot read in a built, minified style
 * sheet. Such CSS fails silently there: a dialog centred with the translate property drifts
 * off screen, a colour mixed from a variable vanishes. What sits inside an @supports block
 * that tests for the feature counts as guarded: the engine skips it and keeps the fallback.
 */
export function unsupportedCss(css: string): string[] {
  const found: string[] = [];
  const preludes: string[] = [];
  const guarded = (feature: RegExp) =>
    preludes.some((p) => p.startsWith('@supports') && feature.test(p));
  let start = 0;
  let quote: string | null = null;

  const declaration = (text: string) => {
    const colon = text.indexOf(':');
    if (colon < 0) return;
    const property = text.slice(0, colon).trim();
    // Quoted text (content, font names) is data, not syntax.
    const value = text.slice(colon + 1).replace(/"(?:\\.|[^"\\])*"|'(?:\\.|[^'\\])*'/g, '""');
    if (property.startsWith('--')) return;
    if (/^(translate|scale|rotate)$/.test(property)) {
      found.push(`the ${property} property (Chromium 104): ${text.trim()}`);
    }
    if (/color-mix\(/.test(value) && !guarded(/color-mix/)) {
      found.push(`color-mix() without a fallback (Chromium 111): ${text.trim()}`);
    }
    if (/\b(oklch|oklab|lab|lch)\(/.test(value) && !guarded(/\b(oklch|oklab|lab|lch)\(/)) {
      found.push(`a colour function of Chromium 111: ${text.trim()}`);
    }
  };
  const prelude = (text: string) => {
    const trimmed = text.trim();
    if (/^@(container|starting-style|scope)\b/.test(trimmed)) {
      found.push(`the ${trimmed.split(/[\s(]/)[0]} rule (after Chromium 102): ${trimmed}`);
    } else if (!trimmed.startsWith('@')) {
      if (/(^|[\s,>+~(])&/.test(trimmed))
        found.push(`a nested selector (Chromium 112): ${trimmed}`);
      if (/:has\(/.test(trimmed)) found.push(`the :has() selector (Chromium 105): ${trimmed}`);
    }
    preludes.push(trimmed);
  };

  for (let i = 0; i < css.length; i++) {
    const char = css[i]!;
    if (quote) {
      if (char === '\\') i++;
      else if (char === quote) quote = null;
      continue;
    }
    if (char === '"' || char === "'") quote = char;
    else if (char === '/' && css[i + 1] === '*') {
      const end = css.indexOf('*/', i + 2);
      i = end < 0 ? css.length : end + 1;
      start = i + 1;
    } else if (char === '{') {
      prelude(css.slice(start, i));
      start = i + 1;
    } else if (char === ';' || char === '}') {
      if (preludes.length > 0) declaration(css.slice(start, i));
      if (char === '}') preludes.pop();
      start = i + 1;
    }
  }
  return found;
}
