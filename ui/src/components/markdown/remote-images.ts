import { imageSchema } from '@milkdown/kit/preset/commonmark';
import type { Node } from '@milkdown/kit/prose/model';
import type { NodeView } from '@milkdown/kit/prose/view';
import { $view } from '@milkdown/kit/utils';
import { translate } from '../../text/i18n';
import { loadableImage } from './safe-urls';

/** How a note's image is shown: inline data, a web address, or nothing loadable. */
export type ImageSource =
  { kind: 'inline'; src: string } | { kind: 'remote'; src: string } | { kind: 'none' };

const WEB_ADDRESS = /^https?:\/\/\S+$/i;

export function imageSource(src: string | null | undefined): ImageSource {
  const loadable = loadableImage(src);
  if (loadable !== '' && !WEB_ADDRESS.test(loadable)) return { kind: 'inline', src: loadable };
  const trimmed = (src ?? '').trim();
  return WEB_ADDRESS.test(trimmed) ? { kind: 'remote', src: trimmed } : { kind: 'none' };
}

/**
 * The remote images of one note. Loading an image from the web tells its server that the note
 * was opened, so each shows as a placeholder with its address until the user activates one;
 * then every remote image of the note loads, through `loadAddress` (the shell's remote image
 * route: the pages' content policy lets no other remote image through).
 */
export function remoteImages(loadAddress: (src: string) => string) {
  let allowed = false;
  const shown = new Set<() => void>();
  const allow = () => {
    if (allowed) return;
    allowed = true;
    for (const render of shown) render();
  };

  return $view(imageSchema.node, () => (initial: Node): NodeView => {
    let node = initial;
    const dom = document.createElement('span');
    dom.className = 'md-image';
    dom.contentEditable = 'false';

    const image = (src: string | null) => {
      const img = document.createElement('img');
      if (src) img.src = src;
      img.alt = String(node.attrs.alt ?? '');
      if (node.attrs.title) img.title = String(node.attrs.title);
      img.referrerPolicy = 'no-referrer';
      return img;
    };

    const placeholder = (address: string) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'md-remote-image';
      button.dataset.testid = 'remote-image';
      button.setAttribute('aria-label', translate('editor.remoteImage.load', { address }));
      const where = document.createElement('span');
      where.className = 'md-remote-image-address';
      where.textContent = address;
      const hint = document.createElement('span');
      hint.className = 'md-remote-image-hint';
      hint.textContent = translate('editor.remoteImage.hint');
      button.append(where, hint);
      button.addEventListener('click', (event) => {
        event.preventDefault();
        allow();
      });
      return button;
    };

    const render = () => {
      const source = imageSource(node.attrs.src as string);
      if (source.kind === 'inline') dom.replaceChildren(image(source.src));
      else if (source.kind === 'none') dom.replaceChildren(image(null));
      else if (allowed) dom.replaceChildren(image(loadAddress(source.src)));
      else dom.replaceChildren(placeholder(source.src));
    };
    render();
    shown.add(render);

    return {
      dom,
      update: (next) => {
        if (next.type !== node.type) return false;
        node = next;
        render();
        return true;
      },
      // The placeholder's button takes its own clicks and keys; the editor leaves them be.
      stopEvent: (event) => (event.target as Element | null)?.closest?.('button') != null,
      ignoreMutation: () => true,
      destroy: () => {
        shown.delete(render);
      },
    };
  });
}
