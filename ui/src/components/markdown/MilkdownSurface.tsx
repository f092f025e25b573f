import {
  defaultValueCtx,
  Editor,
  editorViewCtx,
  editorViewOptionsCtx,
  rootCtx,
} from '@milkdown/kit/core';
import { history } from '@milkdown/kit/plugin/history';
import { commonmark } from '@milkdown/kit/preset/commonmark';
import { gfm } from '@milkdown/kit/preset/gfm';
import { Selection } from '@milkdown/kit/prose/state';
import { useEffect, useLayoutEffect, useRef, type RefObject } from 'react';
import { opener, remoteImageAddress } from '../../platform';
import { logger } from '../../system/logger';
import {
  changeReports,
  emptyTaskInputRule,
  linkClicks,
  linkPaste,
  listItemLabels,
  safeImage,
  safeLink,
} from './editor-plugins';
import { remoteImages } from './remote-images';

export interface SurfaceProps {
  /** The Markdown the editor is built from; later values are not taken over. */
  text: string;
  /** Called with the Markdown after a quiet pause; absent for the read-only viewer. */
  onChange?: (markdown: string) => void;
  /** Called at once on every edit, before the report that follows the pause. */
  onEdit?: () => void;
  readOnly?: boolean;
  placeholder?: string;
  /** Called once the editor is built, or with the error that stopped it. */
  onReady?: (error?: unknown) => void;
  /**
   * Carries the keyboard focus from one surface to the next: a surface leaving with the
   * focus notes its caret here, and the next one built takes the focus and the caret over.
   */
  focusHandoff?: RefObject<FocusHandoff | null>;
}

/** Where the caret was in a surface that had the keyboard focus when it went away. */
export interface FocusHandoff {
  caret: number;
}

const openLink = (href: string) => {
  opener.openUrl(href).catch((error: unknown) => logger.warn('Opening a link failed', error));
};

/**
 * The WYSIWYG Markdown editor (CommonMark and GFM). Built once per mount from `text`: the
 * owner remounts it (with a React key) to show another text.
 */
export default function MilkdownSurface({
  text,
  onChange,
  onEdit,
  readOnly = false,
  placeholder,
  onReady,
  focusHandoff,
}: SurfaceProps) {
  const rootRef = useRef<HTMLDivElement>(null);
  const changeRef = useRef(onChange);
  const editRef = useRef(onEdit);
  const readyRef = useRef(onReady);
  useEffect(() => {
    changeRef.current = onChange;
    editRef.current = onEdit;
    readyRef.current = onReady;
  });
  // Read once: the editor is rebuilt only by remounting.
  const initialRef = useRef({ text, readOnly });
  const editorRef = useRef<Editor | null>(null);
  const handoffRef = useRef(focusHandoff);

  // A layout cleanup runs while the surface is still in the document, so its focus can be
  // seen: once removed, the focus has already fallen back to the page.
  useLayoutEffect(
    () => () => {
      const handoff = handoffRef.current;
      const editor = editorRef.current;
      if (!handoff || !editor) return;
      editor.action((ctx) => {
        const view = ctx.get(editorViewCtx);
        if (view.hasFocus()) handoff.current = { caret: view.state.selection.head };
      });
    },
    [],
  );

  useEffect(() => {
    const root = rootRef.current!;
    const { text: initial, readOnly: locked } = initialRef.current;
    let editor: Editor | null = null;
    let cancelled = false;
    const build = Editor.make()
      .config((ctx) => {
        ctx.set(rootCtx, root);
        ctx.set(defaultValueCtx, initial);
        ctx.update(editorViewOptionsCtx, (options) => ({
          ...options,
          editable: () => !locked,
          attributes: {
            class: 'md-prose',
            spellcheck: 'true',
            ...(locked ? {} : { role: 'textbox', 'aria-multiline': 'true' }),
          },
        }));
      })
      .use(commonmark)
      .use(gfm)
      .use(safeLink)
      .use(safeImage)
      .use(remoteImages(remoteImageAddress))
      .use(listItemLabels)
      .use(linkClicks(openLink));
    if (!locked) {
      build
        .use(history)
        .use(emptyTaskInputRule)
        .use(linkPaste)
        .use(
          changeReports(
            initial,
            (markdown) => changeRef.current?.(markdown),
            () => editRef.current?.(),
          ),
        );
    }
    build.create().then(
      (created) => {
        if (cancelled) {
          void created.destroy();
          return;
        }
        editor = created;
        editorRef.current = created;
        takeFocus(created, handoffRef.current);
        readyRef.current?.();
      },
      (error: unknown) => {
        logger.error('The Markdown editor could not be built', error);
        if (!cancelled) readyRef.current?.(error);
      },
    );
    return () => {
      cancelled = true;
      editorRef.current = null;
      void editor?.destroy();
      root.replaceChildren();
    };
  }, []);

  return (
    <div
      ref={rootRef}
      className="md-surface"
      data-testid={readOnly ? 'markdown-viewer' : 'markdown-wysiwyg'}
      data-placeholder={placeholder}
    />
  );
}

/**
 * Gives a new surface the focus and caret its predecessor left, if it left them and the
 * focus has not gone elsewhere meanwhile.
 */
function takeFocus(editor: Editor, handoff: RefObject<FocusHandoff | null> | undefined) {
  const left = handoff?.current;
  if (!handoff || !left) return;
  handoff.current = null;
  const active = document.activeElement;
  if (active && active !== document.body) return;
  editor.action((ctx) => {
    const view = ctx.get(editorViewCtx);
    const { doc } = view.state;
    const caret = Math.min(left.caret, doc.content.size);
    view.dispatch(view.state.tr.setSelection(Selection.near(doc.resolve(caret))));
    view.focus();
  });
}
