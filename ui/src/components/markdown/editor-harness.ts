import { defaultValueCtx, Editor, editorViewCtx, rootCtx, serializerCtx } from '@milkdown/kit/core';
import { history } from '@milkdown/kit/plugin/history';
import { commonmark } from '@milkdown/kit/preset/commonmark';
import { gfm } from '@milkdown/kit/preset/gfm';
import type { Node } from '@milkdown/kit/prose/model';
import { Selection, TextSelection } from '@milkdown/kit/prose/state';
import type { EditorView } from '@milkdown/kit/prose/view';
import type { MilkdownPlugin } from '@milkdown/kit/ctx';

/** A headless WYSIWYG editor for tests: the same presets the body editor uses. */
export interface TestEditor {
  view: EditorView;
  serialize: () => string;
  destroy: () => Promise<void>;
}

export async function openTestEditor(
  text: string,
  plugins: MilkdownPlugin[] = [],
): Promise<TestEditor> {
  const root = document.createElement('div');
  document.body.append(root);
  let build = Editor.make()
    .config((ctx) => {
      ctx.set(rootCtx, root);
      ctx.set(defaultValueCtx, text);
    })
    .use(commonmark)
    .use(gfm)
    .use(history);
  for (const plugin of plugins) build = build.use(plugin);
  const editor = await build.create();
  const view = editor.action((ctx) => ctx.get(editorViewCtx));
  const serializer = editor.action((ctx) => ctx.get(serializerCtx));
  return {
    view,
    serialize: () => serializer(view.state.doc),
    destroy: async () => {
      await editor.destroy();
      root.remove();
    },
  };
}

/**
 * Types a text at the end of the document, as the user would after clicking below it: into
 * the last text block, or into a new paragraph after a last block that holds no text.
 */
export function typeAtEnd(view: EditorView, text: string) {
  const { state } = view;
  const at = Selection.atEnd(state.doc);
  if (at instanceof TextSelection && at.$head.parent.isTextblock) {
    view.dispatch(state.tr.setSelection(at).insertText(text));
    return;
  }
  const paragraph = state.schema.nodes.paragraph!.create(null, state.schema.text(text.trim()));
  view.dispatch(state.tr.insert(state.doc.content.size, paragraph));
}

/**
 * Types a text in the middle of the first paragraph (at a word boundary near its middle),
 * false when the document has no paragraph with text.
 */
export function typeInFirstParagraph(view: EditorView, text: string): boolean {
  let target: { pos: number; node: Node } | undefined;
  view.state.doc.descendants((node, pos) => {
    if (target) return false;
    if (node.type.name === 'paragraph' && node.textContent.length > 0) target = { pos, node };
    return !target;
  });
  if (!target) return false;
  const content = target.node.textContent;
  const middle = Math.floor(content.length / 2);
  const space = content.indexOf(' ', middle);
  const offset = space >= 0 ? space : content.length;
  // Positions inside the paragraph count text characters and one for each inline leaf.
  const paragraph = target;
  let pos = paragraph.pos + 1 + paragraph.node.content.size;
  let seen = 0;
  let found = false;
  paragraph.node.forEach((child, childOffset) => {
    if (found || !child.isText) return;
    const length = child.text!.length;
    if (seen + length >= offset) {
      pos = paragraph.pos + 1 + childOffset + (offset - seen);
      found = true;
    }
    seen += length;
  });
  const tr = view.state.tr.setSelection(Selection.near(view.state.doc.resolve(pos)));
  view.dispatch(tr.insertText(text));
  return true;
}
