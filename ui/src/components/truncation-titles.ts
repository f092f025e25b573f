import { useEffect } from 'react';

/** Marks a title this module set, so that it can be taken away again. */
const OWN = 'data-truncation-title';

/** How many ancestors of the element under the pointer may be the one that cuts the text. */
const LEVELS = 3;

function cutsItsText(element: HTMLElement): boolean {
  const style = getComputedStyle(element);
  const clamped = style.webkitLineClamp !== '' && style.webkitLineClamp !== 'none';
  if (clamped) return element.scrollHeight > element.clientHeight + 1;
  return style.textOverflow === 'ellipsis' && element.scrollWidth > element.clientWidth + 1;
}

/**
 * Gives a text that is cut short (an ellipsis or a line clamp) its full text as a tooltip
 * while the pointer is over it. Screen readers already read the whole text, which stays in
 * the page; a title the element has of its own is never replaced.
 */
export function showTruncatedTitle(target: EventTarget | null): void {
  let element = target instanceof HTMLElement ? target : null;
  for (let level = 0; element && level < LEVELS; level += 1, element = element.parentElement) {
    const own = element.hasAttribute(OWN);
    if (element.title && !own) return;
    if (cutsItsText(element)) {
      const text = element.textContent?.trim() ?? '';
      if (text && element.title !== text) {
        element.title = text;
        element.setAttribute(OWN, '');
      }
      return;
    }
    if (own) {
      // No longer cut (the panel grew): the tooltip would only repeat the text.
      element.removeAttribute('title');
      element.removeAttribute(OWN);
    }
  }
}

/** Installs `showTruncatedTitle` for the whole page while the caller is mounted. */
export function useTruncationTitles(): void {
  useEffect(() => {
    const onOver = (event: PointerEvent) => showTruncatedTitle(event.target);
    document.addEventListener('pointerover', onOver);
    return () => document.removeEventListener('pointerover', onOver);
  }, []);
}
