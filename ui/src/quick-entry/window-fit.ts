import { currentWindow, listen } from '../platform';
import { logger } from '../system/logger';

/** The class on <html> while the window is the opaque card alone. */
export const OPAQUE_CLASS = 'opaque-window';

/** Asked for while a popup is being placed: the shell caps it at the room the frame has. */
const ROOM_FOR_POPUPS = 100000;
/** Space kept under a popup that reaches below the card. */
const POPUP_MARGIN = 8;

/**
 * The height the window needs: the card's, and while popups are open, down to the lowest
 * one. A popup not placed yet (or pushed above the window for lack of room) asks for all the
 * room there is, so that it can open downwards as it does over a compositor.
 */
export function neededHeight(card: DOMRect | null, popups: DOMRect[]): number {
  let bottom = card ? card.bottom : 0;
  for (const popup of popups) {
    if (popup.height === 0 || popup.top < 0) return ROOM_FOR_POPUPS;
    bottom = Math.max(bottom, popup.bottom + POPUP_MARGIN);
  }
  return Math.ceil(bottom);
}

const popupRects = () =>
  Array.from(document.querySelectorAll('[data-radix-popper-content-wrapper]'), (popup) =>
    popup.getBoundingClientRect(),
  );

/**
 * Without a compositing manager the shell shows the quick entry window as the card alone,
 * opaque, and sizes it to the height the page asks for. This keeps <html> marked while that
 * is so and asks for the card's height whenever it changes, following popups as they open.
 */
export function fitWindowToCard(): void {
  let opaque = false;
  let sent = -1;
  let frame = 0;

  const send = () => {
    const card = document.querySelector('.quick-entry-card');
    const height = neededHeight(card?.getBoundingClientRect() ?? null, popupRects());
    if (height === sent || height === 0) return;
    sent = height;
    currentWindow
      .setContentHeight(height)
      .catch((error: unknown) => logger.error('Failed to size the quick entry window', error));
  };
  // Popups move without changing size while they are placed: follow them frame by frame
  // while any is open, and stop when none is.
  const follow = () => {
    frame = 0;
    if (!opaque) return;
    send();
    if (document.querySelector('[data-radix-popper-content-wrapper]'))
      frame = requestAnimationFrame(follow);
  };
  const changed = () => {
    if (opaque && frame === 0) frame = requestAnimationFrame(follow);
  };

  const resizes = new ResizeObserver(changed);
  let observed: Element | null = null;
  const mutations = new MutationObserver(() => {
    // The card is drawn anew after a failure; popups come and go as portals in <body>.
    const card = document.querySelector('.quick-entry-card');
    if (card !== observed) {
      if (observed) resizes.unobserve(observed);
      if (card) resizes.observe(card);
      observed = card;
    }
    changed();
  });
  mutations.observe(document.body, { childList: true, subtree: true });

  const apply = (value: boolean) => {
    opaque = value;
    document.documentElement.classList.toggle(OPAQUE_CLASS, value);
    sent = -1;
    changed();
  };
  listen('window-frame', ({ opaque: value }) => apply(value));
  currentWindow
    .showsFramePart()
    .then((value) => apply(value === true))
    .catch(() => undefined);
}
