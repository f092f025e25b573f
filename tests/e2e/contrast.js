// Measures the contrast of every piece of text a page shows against what is drawn behind
// it, as the WCAG defines it, from the page's computed styles.

/**
 * Runs in the page. For every visible text node: its colour and the colour behind it are
 * composed through the element's ancestors (background colours, the backgrounds of
 * positioned ::before/::after washes, and every opacity on the way), then compared. Text
 * that nothing shows (scrolled away, covered, clipped, fully transparent) and text of
 * disabled controls is left out, as the WCAG leaves it out.
 */
function auditTextContrast() {
  const WHITE = { r: 255, g: 255, b: 255, a: 1 };
  const parse = (text) => {
    const match = /rgba?\(([^)]+)\)/.exec(text ?? '');
    if (!match) return null;
    const [r, g, b, a = 1] = match[1]
      .split(/[\s,/]+/)
      .filter(Boolean)
      .map(Number);
    return { r, g, b, a };
  };
  const over = (top, below) => ({
    r: top.r * top.a + below.r * (1 - top.a),
    g: top.g * top.a + below.g * (1 - top.a),
    b: top.b * top.a + below.b * (1 - top.a),
    a: 1,
  });
  const mix = (from, to, amount) => over({ ...to, a: amount }, from);
  const luminance = ({ r, g, b }) => {
    const channel = (v) => {
      const s = v / 255;
      return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    };
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
  };
  const ratio = (one, two) => {
    const [light, dark] = [luminance(one), luminance(two)].sort((x, y) => y - x);
    return (light + 0.05) / (dark + 0.05);
  };
  const hex = ({ r, g, b }) =>
    `#${[r, g, b].map((v) => Math.round(v).toString(16).padStart(2, '0')).join('')}`;

  // What one element paints below its children: its background, then washes drawn by
  // positioned pseudo-elements (a pill's tint), each at its own opacity.
  const layersOf = (element) => {
    const layers = [];
    const style = getComputedStyle(element);
    const background = parse(style.backgroundColor);
    if (background && background.a > 0) layers.push(background);
    for (const pseudo of ['::before', '::after']) {
      const p = getComputedStyle(element, pseudo);
      if (p.content === 'none' || p.position !== 'absolute') continue;
      const wash = parse(p.backgroundColor);
      if (wash && wash.a > 0) layers.push({ ...wash, a: wash.a * Number(p.opacity) });
    }
    return { layers, opacity: Number(style.opacity) };
  };

  // The colour of a pixel inside the innermost element of `chain` (root first), with the
  // text's colour on top when it is given.
  const compose = (chain, text) => {
    const paint = (index, backdrop) => {
      const { layers, opacity } = chain[index];
      let local = backdrop;
      for (const layer of layers) local = over(layer, local);
      const inner =
        index === chain.length - 1 ? (text ? over(text, local) : local) : paint(index + 1, local);
      return mix(backdrop, inner, opacity);
    };
    return paint(0, WHITE);
  };

  const found = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (!node.textContent.trim()) continue;
    const element = node.parentElement;
    if (!element || element.closest('svg, [disabled], [aria-disabled="true"], script, style'))
      continue;
    const style = getComputedStyle(element);
    if (style.visibility !== 'visible') continue;
    const range = document.createRange();
    range.selectNodeContents(node);
    const box = [...range.getClientRects()].find((rect) => rect.width > 1 && rect.height > 1);
    if (!box) continue;
    const x = box.left + Math.min(box.width / 2, 6);
    const y = box.top + box.height / 2;
    const hit = document.elementFromPoint(x, y);
    // A text that takes no pointer events lets the point through to what holds it.
    const through = style.pointerEvents === 'none' && hit?.contains(element);
    if (!hit || !(hit === element || element.contains(hit) || through)) continue;

    const chain = [];
    for (let at = element; at; at = at.parentElement) chain.unshift(layersOf(at));
    const visibility = chain.reduce((product, { opacity }) => product * opacity, 1);
    const color = parse(style.color);
    if (!color || color.a * visibility < 0.05) continue;

    const fg = compose(chain, color);
    const bg = compose(chain, null);
    const size = parseFloat(style.fontSize);
    const bold = Number(style.fontWeight) >= 700;
    const large = size >= 24 || (size >= 18.66 && bold);
    const needed = large ? 3 : 4.5;
    const measured = ratio(fg, bg);
    if (measured + 0.005 < needed) {
      found.push({
        text: node.textContent.trim().slice(0, 48),
        ratio: Math.round(measured * 100) / 100,
        needed,
        fg: hex(fg),
        bg: hex(bg),
        where: element.closest('[data-testid]')?.getAttribute('data-testid') ?? element.tagName,
      });
    }
  }
  return found;
}

/** Every text on the page that falls short of WCAG AA, with what it measured. */
export function lowContrastTexts(page) {
  return page.evaluate(auditTextContrast);
}
