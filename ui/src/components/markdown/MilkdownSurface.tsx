import { defaultValueCtx, Editor, editorViewOptionsCtx, rootCtx } from '@milkdown/kit/core';
import { history } from '@milkdown/kit/plugin/history';
import { commonmark } from '@milkdown/kit/preset/commonmark';
import { gfm } from '@milkdown/kit/preset/gfm';
import { useEffect, useRef } from 'react';
import { opener } from '../../platform';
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

export interface SurfaceProps {
  /** The Markdown the editor is built from; later values are not taken over. */
  text: string;
  /** Called with the Markdown after a quiet pause; absent for the read-only viewer. */
  onChange?: (markdown: string) => void;
  readOnly?: boolean;
  placeholder?: string;
  /** Called once the editor is built, or with the error that stopped it. */
  onReady?: (error?: unknown) => void;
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
  readOnly = false,
  placeholder,
  onReady,
}: SurfaceProps) {
  const rootRef = useRef<HTMLDivElement>(null);
  const changeRef = useRef(onChange);
  const readyRef = useRef(onReady);
  useEffect(() => {
    changeRef.current = onChange;
    readyRef.current = onReady;
  });
  // Read once: the editor is rebuilt only by remounting.
  const initialRef = useRef({ text, readOnly });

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
      .use(listItemLabels)
      .use(linkClicks(openLink));
    if (!locked) {
      build
        .use(history)
        .use(emptyTaskInputRule)
        .use(linkPaste)
        .use(changeReports(initial, (markdown) => changeRef.current?.(markdown)));
    }
    build.create().then(
      (created) => {
        if (cancelled) {
          void created.destroy();
          return;
        }
        editor = created;
        readyRef.current?.();
      },
      (error: unknown) => {
        logger.error('The Markdown editor could not be built', error);
        if (!cancelled) readyRef.current?.(error);
      },
    );
    return () => {
      cancelled = true;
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
