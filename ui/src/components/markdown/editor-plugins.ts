import { serializerCtx } from '@milkdown/kit/core';
import type { Ctx } from '@milkdown/kit/ctx';
import {
  bulletListSchema,
  imageSchema,
  linkSchema,
  listItemSchema,
  paragraphSchema,
} from '@milkdown/kit/preset/commonmark';
import { InputRule } from '@milkdown/kit/prose/inputrules';
import type { Node } from '@milkdown/kit/prose/model';
import { Plugin, PluginKey } from '@milkdown/kit/prose/state';
import type { EditorView, NodeView } from '@milkdown/kit/prose/view';
import { $inputRule, $prose, $view } from '@milkdown/kit/utils';
import { translate } from '../../text/i18n';
import { createBodySplicer, type BodySplicer } from './body-splice';
import { loadableImage, openableLink, pastedWebAddress } from './safe-urls';

/** Links render with an address only when it leads to a web page or a mail program. */
export const safeLink = linkSchema.extendSchema((prev) => (ctx) => {
  const base = prev(ctx);
  return {
    ...base,
    toDOM: (mark) => {
      const href = openableLink(mark.attrs.href as string);
      const attrs: Record<string, string> = { rel: 'noopener noreferrer' };
      if (href) attrs.href = href;
      else attrs['data-inert'] = 'true';
      if (mark.attrs.title) attrs.title = mark.attrs.title as string;
      return ['a', attrs, 0];
    },
  };
});

/** Images load only from https or a data address; others show their alt text's box only. */
export const safeImage = imageSchema.extendSchema((prev) => (ctx) => {
  const base = prev(ctx);
  return {
    ...base,
    toDOM: (node) => [
      'img',
      {
        src: loadableImage(node.attrs.src as string) || null,
        alt: node.attrs.alt as string,
        title: node.attrs.title as string,
        referrerpolicy: 'no-referrer',
      },
    ],
  };
});

// Bullets and task boxes are drawn by the stylesheet: symbol glyphs for them are missing
// from many system fonts and show as empty boxes. Only numbers are text.
function itemLabel(node: Node): string {
  if (node.attrs.checked == null && node.attrs.listType === 'ordered')
    return String(node.attrs.label ?? '');
  return '';
}

/**
 * List items as blocks with a label column: a dot for bullets, the number for ordered items,
 * a box (ticked when checked) for task items. Clicking a task item's label toggles it (when
 * editable).
 */
export const listItemLabels = $view(listItemSchema.node, () => {
  return (initial: Node, view: EditorView, getPos: () => number | undefined): NodeView => {
    let node = initial;
    const dom = document.createElement('li');
    dom.className = 'md-item';
    const label = document.createElement('span');
    label.className = 'md-item-label';
    label.contentEditable = 'false';
    const content = document.createElement('div');
    content.className = 'md-item-content';
    dom.append(label, content);

    const render = () => {
      label.textContent = itemLabel(node);
      const task = node.attrs.checked != null;
      dom.dataset.itemType = task ? 'task' : node.attrs.listType;
      if (task) dom.dataset.checked = String(node.attrs.checked);
      else delete dom.dataset.checked;
      label.setAttribute('role', task ? 'checkbox' : 'presentation');
      if (task) {
        label.setAttribute('aria-checked', String(node.attrs.checked));
        label.setAttribute(
          'aria-label',
          translate(node.attrs.checked ? 'task.markIncomplete' : 'task.markComplete'),
        );
      } else {
        label.removeAttribute('aria-checked');
        label.removeAttribute('aria-label');
      }
    };
    render();

    label.addEventListener('mousedown', (event) => {
      if (node.attrs.checked == null || !view.editable) return;
      event.preventDefault();
      const pos = getPos();
      if (pos === undefined) return;
      view.dispatch(
        view.state.tr.setNodeMarkup(pos, undefined, {
          ...node.attrs,
          checked: !node.attrs.checked,
        }),
      );
    });

    return {
      dom,
      contentDOM: content,
      update: (next) => {
        if (next.type !== node.type) return false;
        node = next;
        render();
        return true;
      },
      ignoreMutation: (mutation) => mutation.target === label || label.contains(mutation.target),
      stopEvent: (event) => event.target === label,
    };
  };
});

/** "[] " at the start of a paragraph outside a list starts a one-item task list. */
export const emptyTaskInputRule = $inputRule(
  (ctx) =>
    new InputRule(/^\[\]\s$/, (state, _match, start, end) => {
      const $start = state.doc.resolve(start);
      if ($start.parent.type !== paragraphSchema.type(ctx)) return null;
      for (let depth = $start.depth; depth > 0; depth -= 1) {
        if ($start.node(depth).type === listItemSchema.type(ctx)) return null;
      }
      const tr = state.tr.delete(start, end);
      const range = tr.doc.resolve(start).blockRange();
      if (!range) return null;
      tr.wrap(range, [
        { type: bulletListSchema.type(ctx) },
        { type: listItemSchema.type(ctx), attrs: { checked: false, listType: 'bullet' } },
      ]);
      return tr;
    }),
);

/** Pasting one web address over selected text links the text instead of replacing it. */
export const linkPaste = $prose(
  (ctx) =>
    new Plugin({
      key: new PluginKey('pellix-link-paste'),
      props: {
        handlePaste: (view, event) => {
          const { from, to, empty } = view.state.selection;
          if (empty) return false;
          const href = pastedWebAddress(event.clipboardData?.getData('text/plain') ?? '');
          if (!href) return false;
          view.dispatch(view.state.tr.addMark(from, to, linkSchema.type(ctx).create({ href })));
          return true;
        },
      },
    }),
);

/**
 * A link never navigates the page. Ctrl+click (Cmd+click on macOS) hands a web or mail
 * address to the system opener; every other click edits as usual.
 */
export function linkClicks(open: (href: string) => void) {
  return $prose(
    () =>
      new Plugin({
        key: new PluginKey('pellix-link-clicks'),
        props: {
          handleDOMEvents: {
            click: (_view, event) => {
              const anchor = (event.target as Element | null)?.closest?.('a');
              if (!anchor) return false;
              event.preventDefault();
              if (event.ctrlKey || event.metaKey) {
                const href = openableLink(anchor.getAttribute('href'));
                if (href) open(href);
                return true;
              }
              return false;
            },
            auxclick: (_view, event) => {
              if ((event.target as Element | null)?.closest?.('a')) event.preventDefault();
              return false;
            },
          },
        },
      }),
  );
}

export const QUIET_MS = 200;

/**
 * Reports the Markdown once the document has been quiet for 200 ms after a change the undo
 * history records, and only when it differs from the last report. The Markdown reported is the
 * initial text with only the edited parts written anew (`createBodySplicer`), so a document
 * edited back to how it was opened reports nothing.
 */
export function changeReports(
  initial: string,
  report: (markdown: string) => void,
  edited: () => void,
) {
  return $prose((ctx: Ctx) => {
    let last = initial;
    let timer: ReturnType<typeof setTimeout> | undefined;
    // Prepared at the first edit, from the document as it stood just before it.
    let splice: BodySplicer | undefined;
    const key = new PluginKey<number>('pellix-change-reports');
    return new Plugin<number>({
      key,
      state: {
        init: () => 0,
        apply: (tr, count) =>
          tr.docChanged && tr.getMeta('addToHistory') !== false ? count + 1 : count,
      },
      view: (view) => {
        const serialize = (doc: Node) => ctx.get(serializerCtx)(doc);
        const flush = () => {
          timer = undefined;
          const serialized = serialize(view.state.doc);
          const markdown = splice ? splice(serialized) : serialized;
          if (markdown === last) return;
          last = markdown;
          report(markdown);
        };
        return {
          update: (current, previous) => {
            if (key.getState(current.state) === key.getState(previous)) return;
            splice ??= createBodySplicer(initial, serialize(previous.doc));
            edited();
            clearTimeout(timer);
            timer = setTimeout(flush, QUIET_MS);
          },
          // A report still waiting goes out now: switching tasks or modes keeps the last words.
          destroy: () => {
            if (timer === undefined) return;
            clearTimeout(timer);
            try {
              flush();
            } catch {
              // The editor's context is already gone; the last report stands.
            }
          },
        };
      },
    });
  });
}
