import { currentWindow, listen } from '../platform';
import { logger } from '../system/logger';

/** The class on <html> while the window is the opaque card alone. */
export const OPAQUE_CLASS = 'opaque-window';

/** Asked for while a popup is being placed: the shell caps it at the room the frame has. */
export const ROOM_FOR_POPUPS = 100000;
/** Space kept under a popup that reaches below the card. */
const POPUP_MARGIN = 8;
/** Frames a popup must keep still before it counts as placed. */
const STILL_FRAMES = 2;
/** Frames to wait for the room before placing popups in the window as it is. */
const ROOM_FRAMES = 30;

/**
 * The height the window needs: the card's, and while popups are open, down to the lowest
 * one. A popup not placed yet (or pushed above the window) asks for all the room there is.
 */
export function neededHeight(card: DOMRect | null, popups: DOMRect[]): number {
  let bottom = card ? card.bottom : 0;
  for (const popup of popups) {
    if (popup.height === 0 || popup.top < 0) return ROOM_FOR_POPUPS;
    bottom = Math.max(bottom, popup.bottom + POPUP_MARGIN);
  }
  return Math.ceil(bottom);
}

// Pickers and menus; tooltips show inside the card and need no room.
const openPopups = () =>
  Array.from(document.querySelectorAll('[data-radix-popper-content-wrapper]')).filter(
    (popup) => !popup.querySelector('[role="tooltip"]'),
  );

/**
 * Without a compositing manager the shell shows the quick entry window as the card alone,
 * opaque, and sizes it to the height the page asks for. This keeps <html> marked while that
 * is so and asks for the card's height whenever it changes. A popup opening from the card
 * first gets all the room the window has, so that it opens downwards as it does over a
 * compositor instead of flipping over the card for lack of room; once it keeps still, the
 * window shrinks to reach just below it.
 */
export function fitWindowToCard(): void {
  let opaque = false;
  let sent = -1;
  let frame = 0;
  const placed = new WeakSet<Element>();
  let roomFrames = 0;
  let lastLayout = '';
  let stillFrames = 0;

  const send = (height: number) => {
    if (height === sent || height === 0) return;
    sent = height;
    currentWindow
      .setContentHeight(height)
      .catch((error: unknown) => logger.error('Failed to size the quick entry window', error));
  };

  // Returns whether to look again at the next frame.
  const measure = (): boolean => {
    const popups = openPopups();
    const fresh = popups.filter((popup) => !placed.has(popup));
    if (fresh.length > 0) {
      if (sent !== ROOM_FOR_POPUPS) {
        send(ROOM_FOR_POPUPS);
        roomFrames = 0;
        stillFrames = 0;
        lastLayout = '';
        return true;
      }
      const card = document.querySelector('.quick-entry-card')?.getBoundingClientRect();
      const grown = card !== undefined && window.innerHeight > Math.ceil(card.bottom);
      if (!grown && ++roomFrames < ROOM_FRAMES) return true;
      const layout = JSON.stringify(popups.map((popup) => popup.getBoundingClientRect()));
      stillFrames = layout === lastLayout ? stillFrames + 1 : 0;
      lastLayout = layout;
      if (stillFrames < STILL_FRAMES) return true;
      fresh.forEach((popup) => placed.add(popup));
    }
    const card = document.querySelector('.quick-entry-card');
    send(
      neededHeight(
        card?.getBoundingClientRect() ?? null,
        popups.map((popup) => popup.getBoundingClientRect()),
      ),
    );
    // Popups move without changing size while they are placed: follow them while any is open.
    return popups.length > 0;
  };
  const follow = () => {
    frame = 0;
    if (opaque && measure()) frame = requestAnimationFrame(follow);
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
