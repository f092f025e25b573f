/**
 * Which addresses from a note may become live. Vault files come from anywhere: a link may
 * only lead to a web page or a mail program, an image may only load over https or from a
 * data address holding an image (what the page's content policy allows).
 */
const WEB_LINK = /^(https?:\/\/|mailto:)/i;

// Browsers drop control characters and white space inside a scheme ("java\tscript:").
const stripIgnored = (text: string) =>
  Array.from(text)
    .filter((char) => {
      const code = char.codePointAt(0)!;
      return code > 0x20 && (code < 0x7f || code > 0xa0);
    })
    .join('');

/** The address when a link may open it (http, https, mailto), otherwise null. */
export function openableLink(href: string | null | undefined): string | null {
  if (!href) return null;
  const trimmed = href.trim();
  return WEB_LINK.test(stripIgnored(trimmed)) && WEB_LINK.test(trimmed) ? trimmed : null;
}

/** The source when an image may load it (https, or an image as a data address), else "". */
export function loadableImage(src: string | null | undefined): string {
  if (!src) return '';
  const trimmed = src.trim();
  const plain = stripIgnored(trimmed).toLowerCase();
  if (plain.startsWith('https://') || plain.startsWith('data:image/')) return trimmed;
  return '';
}

/** A single web address pasted over a selection: trimmed, absolute http(s), no white space. */
export function pastedWebAddress(text: string): string | null {
  const trimmed = text.trim();
  if (trimmed === '' || /\s/.test(trimmed)) return null;
  try {
    const url = new URL(trimmed);
    return url.protocol === 'http:' || url.protocol === 'https:' ? trimmed : null;
  } catch {
    return null;
  }
}
