import type { Definition, Nodes, Parents, Root, RootContent } from 'mdast';
import { fromMarkdown } from 'mdast-util-from-markdown';
import { gfmFromMarkdown } from 'mdast-util-gfm';
import { gfm } from 'micromark-extension-gfm';

/** Parses Markdown (CommonMark and GFM, as the editor reads it) into a tree with source positions. */
export function parseMarkdown(text: string): Root {
  return fromMarkdown(text, { extensions: [gfm()], mdastExtensions: [gfmFromMarkdown()] });
}

export type Definitions = ReadonlyMap<string, Definition>;

/** The link reference definitions of a tree, by their normalised label. */
export function collectDefinitions(tree: Root): Definitions {
  const found = new Map<string, Definition>();
  const visit = (node: Nodes) => {
    if (node.type === 'definition' && !found.has(node.identifier)) found.set(node.identifier, node);
    if ('children' in node) node.children.forEach(visit);
  };
  visit(tree);
  return found;
}

export function hasChildren(node: Nodes): node is Parents {
  return 'children' in node && Array.isArray(node.children);
}

/**
 * A node's content as text, for telling equal content apart from changed: its fields without
 * source positions, references resolved to the links they stand for (the editor shows them as
 * plain links), and neighbouring texts joined.
 */
export function contentKey(node: Nodes, definitions: Definitions = new Map()): string {
  return JSON.stringify(plainContent(node, definitions));
}

/** The fields of a node other than its children and position, in a fixed order. */
export function ownFields(node: Nodes): Record<string, unknown> {
  const fields: Record<string, unknown> = {};
  for (const name of Object.keys(node).sort()) {
    if (name !== 'position' && name !== 'children' && name !== 'data')
      fields[name] = (node as unknown as Record<string, unknown>)[name];
  }
  return fields;
}

function plainContent(node: Nodes, definitions: Definitions): unknown {
  if (node.type === 'linkReference' || node.type === 'imageReference') {
    const definition = definitions.get(node.identifier);
    if (definition) {
      const resolved: Nodes =
        node.type === 'linkReference'
          ? { type: 'link', url: definition.url, title: definition.title, children: node.children }
          : { type: 'image', url: definition.url, title: definition.title, alt: node.alt };
      return plainContent(resolved, definitions);
    }
  }
  const fields = ownFields(node);
  if (node.type === 'link' || node.type === 'image') fields.title = node.title ?? null;
  if (node.type === 'image') fields.alt = node.alt ?? null;
  if (!hasChildren(node)) return ownFields(fields as unknown as Nodes);
  const children: unknown[] = [];
  for (const child of node.children as RootContent[]) {
    const content = plainContent(child, definitions) as Record<string, unknown>;
    const last = children[children.length - 1] as Record<string, unknown> | undefined;
    if (content.type === 'text' && last?.type === 'text') {
      last.value = `${last.value as string}${content.value as string}`;
    } else {
      children.push(content);
    }
  }
  return { ...ownFields(fields as unknown as Nodes), children };
}
