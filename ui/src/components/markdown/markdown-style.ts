import type { List, Nodes, Root, RootContent, Table } from 'mdast';
import { gfmToMarkdown } from 'mdast-util-gfm';
import { toMarkdown, type Options } from 'mdast-util-to-markdown';

/** The syntax choices a document makes where Markdown offers several spellings of one thing. */
export interface MarkdownStyle {
  bullet: '-' | '*' | '+';
  bulletOrdered: '.' | ')';
  incrementListMarker: boolean;
  emphasis: '*' | '_';
  strong: '*' | '_';
  setext: boolean;
  closeAtx: boolean;
  fence: '`' | '~';
  /** Code blocks are fenced; indented otherwise, where that can be written. */
  fences: boolean;
  rule: '*' | '-' | '_';
  ruleRepetition: number;
  ruleSpaces: boolean;
}

const DEFAULT_STYLE: MarkdownStyle = {
  bullet: '-',
  bulletOrdered: '.',
  incrementListMarker: true,
  emphasis: '*',
  strong: '*',
  setext: false,
  closeAtx: false,
  fence: '`',
  fences: true,
  rule: '-',
  ruleRepetition: 3,
  ruleSpaces: false,
};

function startOf(node: Nodes): number {
  return node.position?.start.offset ?? 0;
}

function sourceOf(node: Nodes, source: string): string {
  return source.slice(startOf(node), node.position?.end.offset ?? 0);
}

/** The style a list is written in: its marker character and numbering. */
export function listStyle(list: List, source: string): Partial<MarkdownStyle> {
  const first = list.children[0];
  if (!first?.position) return {};
  const marker = /^(?:([-*+])|\d+([.)]))/.exec(sourceOf(first, source));
  if (!marker) return {};
  if (!list.ordered) return { bullet: marker[1] as MarkdownStyle['bullet'] };
  const style: Partial<MarkdownStyle> = { bulletOrdered: marker[2] as '.' | ')' };
  const second = list.children[1];
  if (second?.position) {
    const next = /^\d+/.exec(sourceOf(second, source));
    style.incrementListMarker = next ? Number(next[0]) !== (list.start ?? 1) : true;
  }
  return style;
}

/** The style a heading, code block or thematic break is written in. */
export function blockStyle(node: Nodes, source: string): Partial<MarkdownStyle> {
  const text = sourceOf(node, source);
  switch (node.type) {
    case 'heading':
      return text.startsWith('#')
        ? { setext: false, closeAtx: /[^\\]#+\s*$/.test(text) }
        : { setext: true };
    case 'code': {
      const fence = /^(`{3,}|~{3,})/.exec(text);
      return fence ? { fence: fence[1]![0] as '`' | '~', fences: true } : { fences: false };
    }
    case 'thematicBreak': {
      const rule = text.trim();
      const char = rule[0] as MarkdownStyle['rule'];
      return {
        rule: char,
        ruleRepetition: rule.split('').filter((c) => c === char).length,
        ruleSpaces: /\s/.test(rule),
      };
    }
    case 'list':
      return listStyle(node, source);
    default:
      return {};
  }
}

/** The choices a part of a document makes: for each, the spelling of its first instance. */
export function ownStyle(node: Nodes, source: string): Partial<MarkdownStyle> {
  const style: Partial<MarkdownStyle> = {};
  const take = (found: Partial<MarkdownStyle>) => {
    for (const [name, value] of Object.entries(found)) {
      if (!(name in style)) (style as Record<string, unknown>)[name] = value;
    }
  };
  const visit = (child: Nodes) => {
    if (child.type === 'emphasis' || child.type === 'strong') {
      const char = source[startOf(child)];
      if (char === '*' || char === '_') take({ [child.type]: char });
    } else if (child.type === 'heading' && child.depth > 2) {
      // Only the first two levels have a setext form.
      const { closeAtx } = blockStyle(child, source);
      if (closeAtx !== undefined) take({ closeAtx });
    } else {
      take(blockStyle(child, source));
    }
    if ('children' in child) child.children.forEach(visit);
  };
  visit(node);
  return style;
}

/** The style of a whole document, with the editor's usual spelling where it makes no choice. */
export function inferStyle(tree: Root, source: string): MarkdownStyle {
  return { ...DEFAULT_STYLE, ...ownStyle(tree, source) };
}

function writerOptions(style: MarkdownStyle): Options {
  return {
    ...style,
    // The other bullet separates two lists that follow each other.
    bulletOther: style.bullet === '-' ? '*' : '-',
    // A thematic break spelled like the bullet would be read as an empty list item.
    rule: style.rule === style.bullet ? (style.bullet === '-' ? '*' : '-') : style.rule,
    listItemIndent: 'one',
    // Cells are not padded into columns, so a changed cell leaves the other rows alone.
    extensions: [gfmToMarkdown({ tablePipeAlign: false })],
  };
}

/** Where a node sits, for the nodes that cannot be written on their own. */
export interface RenderPlace {
  /** The list an item belongs to, and the item's index in it. */
  list?: List;
  index?: number;
  /** The table a row belongs to. */
  table?: Table;
}

/** Writes one block in the given style, without a final line ending. */
export function renderBlock(
  node: RootContent,
  style: MarkdownStyle,
  place: RenderPlace = {},
): string {
  let wrapped: RootContent = node;
  let firstLineOnly = false;
  if (node.type === 'listItem') {
    const list = place.list;
    const start = (list?.start ?? 1) + (style.incrementListMarker ? (place.index ?? 0) : 0);
    wrapped = {
      type: 'list',
      ordered: list?.ordered ?? false,
      start,
      spread: list?.spread ?? false,
      children: [node],
    };
  } else if (node.type === 'tableRow') {
    wrapped = { type: 'table', align: place.table?.align ?? [], children: [node] };
    firstLineOnly = true;
  }
  const text = toMarkdown({ type: 'root', children: [wrapped] }, writerOptions(style)).replace(
    /\n$/,
    '',
  );
  return firstLineOnly ? text.split('\n')[0]! : text;
}
