import type { Definition, Nodes, Parents, Root, RootContent } from 'mdast';
import {
  inferStyle,
  listStyle,
  ownStyle,
  renderBlock,
  type MarkdownStyle,
  type RenderPlace,
} from './markdown-style';
import {
  collectDefinitions,
  contentKey,
  hasChildren,
  ownFields,
  parseMarkdown,
  type Definitions,
} from './markdown-tree';
import { alignSequences, type AlignStep } from './sequence-alignment';

/*
 * The WYSIWYG editor writes a whole document in its own Markdown style. A body edited there is
 * put together from the user's own text instead: every block the edit left alone keeps its
 * bytes, and only the blocks that changed are written anew, in the style the document already
 * uses. Inside a changed list, list item, block quote or table only the changed children are
 * written, and inside a changed paragraph, heading or code block only the changed lines.
 *
 * What changed is decided between two texts from the same serializer: the document as it was
 * opened (`baseline`) and as it is now (`next`), so the serializer's own habits never count as
 * changes. The blocks of the baseline are matched to the blocks of the original source by their
 * content; blocks the editor cannot show (link reference definitions) are always kept.
 *
 * Every result is read back and must hold the content of the kept source blocks and of the
 * edited document; when it does not, a coarser splice is tried, and the serializer's own text
 * is the last resort.
 */

/** Turns the serializer's text of the edited document into the body to write. */
export type BodySplicer = (next: string) => string;

/** Prepares a splice for one opened document: its source and the serializer's text of it. */
export function createBodySplicer(original: string, baseline: string): BodySplicer {
  const tree = parseMarkdown(original);
  const source: Source = {
    text: original,
    tree,
    definitions: collectDefinitions(tree),
    style: inferStyle(tree, original),
  };
  const base = parseMarkdown(baseline);
  return (next) => {
    if (next === baseline) return original;
    const edited = parseMarkdown(next);
    if (edited.children.length === 0) return '';
    // A block that does not read back as intended is spliced less finely, one level at a time;
    // a kept block that no longer reads back the same makes the whole splice coarser.
    const demoted = new Map<number, Detail>();
    for (let attempt = 0; attempt <= 2 * edited.children.length + 2; attempt += 1) {
      const spliced = spliceRoot(source, base, edited, 'inline', demoted);
      const wrong = firstMismatch(spliced.text, spliced.expected);
      if (wrong < 0) return spliced.text;
      const owner = spliced.owners[wrong];
      const level = owner === undefined ? 'blocks' : (demoted.get(owner) ?? 'inline');
      if (owner === undefined || owner < 0 || level === 'blocks') break;
      demoted.set(owner, level === 'inline' ? 'lines' : 'blocks');
    }
    const coarse = spliceRoot(source, base, edited, 'blocks', new Map());
    return firstMismatch(coarse.text, coarse.expected) < 0 ? coarse.text : next;
  };
}

/** The same splice in one call. */
export function spliceBody(original: string, baseline: string, next: string): string {
  return createBodySplicer(original, baseline)(next);
}

interface Source {
  text: string;
  tree: Root;
  definitions: Definitions;
  style: MarkdownStyle;
}

/** A spliced text and the content its blocks must read back as. */
interface Spliced {
  text: string;
  expected: unknown[];
  /** For each expected block, the unit it was made from: -1 for a block kept or added whole. */
  owners: number[];
}

function plain(node: Nodes, definitions: Definitions): unknown {
  return JSON.parse(contentKey(node, definitions)) as unknown;
}

/** The index of the first block that does not read back as expected; -1 when all do. */
function firstMismatch(text: string, expected: unknown[]): number {
  const tree = parseMarkdown(text);
  const definitions = collectDefinitions(tree);
  const found = tree.children.filter((child) => child.type !== 'definition');
  for (let i = 0; i < Math.max(found.length, expected.length); i += 1) {
    const block = found[i];
    if (!block || JSON.stringify(plain(block, definitions)) !== JSON.stringify(expected[i]))
      return i;
  }
  return -1;
}

/**
 * How finely a changed block is spliced: inside its lines, by its lines and children, or not
 * at all (the block is written anew). Each level is tried when the finer one does not read back.
 */
type Detail = 'inline' | 'lines' | 'blocks';

function spliceRoot(
  source: Source,
  base: Root,
  edited: Root,
  detail: Detail,
  demoted: Map<number, Detail>,
): Spliced {
  const spliced = spliceChildren(source, source.tree, base, edited, {
    start: 0,
    end: source.text.length,
    prefix: '',
    separator: '\n\n',
    style: source.style,
    place: {},
    detail,
    demoted,
    exact: false,
  });
  // Only a container of exact children can refuse; the root's children are free.
  return spliced!;
}

const start = (node: Nodes) => node.position!.start.offset!;
const end = (node: Nodes) => node.position!.end.offset!;

/** How the children of one container are laid out in the source. */
interface Layout {
  /** Where the container's children may sit in the source. */
  start: number;
  end: number;
  /** What begins each line after the first inside the container (quote markers, indents). */
  prefix: string;
  /** Between two children when the source has no example to follow. */
  separator: string;
  style: MarkdownStyle;
  place: RenderPlace;
  detail: Detail;
  /** Units spliced less finely than `detail`, by index. */
  demoted?: Map<number, Detail>;
  /** Children may only be changed, never added or removed (table rows). */
  exact: boolean;
}

/** Source children matched to baseline children: `source` is empty for blocks the source lacks. */
interface Unit {
  source: number[];
  base: number[];
}

type Fate = { kind: 'keep'; next: number } | { kind: 'change'; next: number } | { kind: 'remove' };

type Piece = { kind: 'source'; unit: number } | { kind: 'new'; next: number; unit?: number };

function spliceChildren(
  source: Source,
  original: Parents,
  base: Parents,
  edited: Parents,
  layout: Layout,
): Spliced | null {
  const sourceKids = original.children as RootContent[];
  const baseKids = (base.children as RootContent[]).filter((c) => c.type !== 'definition');
  const nextKids = (edited.children as RootContent[]).filter((c) => c.type !== 'definition');
  const units = matchUnits(source, sourceKids, baseKids);
  const { fates, addedAfter } = fatesOf(baseKids, nextKids);

  const pieces: Piece[] = [];
  let leadingAdded = false;
  const addAfter = (index: number) => {
    for (const next of addedAfter.get(index) ?? []) pieces.push({ kind: 'new', next });
  };
  units.forEach((unit, u) => {
    if (unit.base.length > 0 && !leadingAdded) {
      leadingAdded = true;
      addAfter(-1);
    }
    if (unit.base.length === 0) {
      pieces.push({ kind: 'source', unit: u });
      return;
    }
    const last = unit.base[unit.base.length - 1]!;
    const inner = unit.base.slice(0, -1);
    const untouched =
      unit.source.length > 0 &&
      unit.base.every((b) => fates[b]!.kind === 'keep') &&
      inner.every((b) => !addedAfter.has(b));
    if (untouched) {
      pieces.push({ kind: 'source', unit: u });
    } else if (
      unit.source.length === 1 &&
      unit.base.length === 1 &&
      fates[last]!.kind !== 'remove'
    ) {
      const fate = fates[last] as { next: number };
      pieces.push({ kind: 'new', next: fate.next, unit: u });
    } else {
      for (const b of unit.base) {
        const fate = fates[b]!;
        if (fate.kind !== 'remove') pieces.push({ kind: 'new', next: fate.next });
        if (b !== last) addAfter(b);
      }
    }
    addAfter(last);
  });
  if (!leadingAdded) addAfter(-1);

  if (layout.exact) {
    const oneToOne = pieces.length === units.length && pieces.every((p, i) => p.unit === i);
    if (!oneToOne) return null;
  }

  const unitStart = (u: number) => start(sourceKids[units[u]!.source[0]!]!);
  const unitEnd = (u: number) => {
    const sources = units[u]!.source;
    return end(sourceKids[sources[sources.length - 1]!]!);
  };
  const sourced = units.map((unit) => unit.source.length > 0);
  const firstSourced = sourced.indexOf(true);
  const lastSourced = sourced.lastIndexOf(true);
  /** The source's text between a unit and the next unit that has source. */
  const betweenAfter = (u: number): string | null => {
    for (let v = u + 1; v < units.length; v += 1) {
      if (sourced[v]) return source.text.slice(unitEnd(u), unitStart(v));
    }
    return null;
  };
  const betweenBefore = (u: number): string | null => {
    for (let v = u - 1; v >= 0; v -= 1) {
      if (sourced[v]) return source.text.slice(unitEnd(v), unitStart(u));
    }
    return null;
  };
  const separator = (left: Piece, right: Piece): string => {
    const l = left.kind === 'source' || left.unit !== undefined ? left.unit : undefined;
    const r = right.kind === 'source' || right.unit !== undefined ? right.unit : undefined;
    if (l !== undefined && sourced[l]) {
      const after = betweenAfter(l);
      if (after !== null) return after;
    }
    if (r !== undefined && sourced[r]) {
      const before = betweenBefore(r);
      if (before !== null) return before;
    }
    return layout.separator;
  };

  let text = firstSourced >= 0 ? source.text.slice(layout.start, unitStart(firstSourced)) : '';
  const expected: unknown[] = [];
  const owners: number[] = [];
  for (let p = 0; p < pieces.length; p += 1) {
    const piece = pieces[p]!;
    if (p > 0) text += separator(pieces[p - 1]!, piece);
    if (piece.kind === 'source') {
      const unit = units[piece.unit]!;
      text += source.text.slice(unitStart(piece.unit), unitEnd(piece.unit));
      for (const s of unit.source) {
        const kid = sourceKids[s]!;
        if (kid.type !== 'definition') {
          expected.push(plain(kid, source.definitions));
          owners.push(-1);
        }
      }
      continue;
    }
    const next = nextKids[piece.next]!;
    const place = { ...layout.place, index: piece.next };
    if (piece.unit !== undefined) {
      const unit = units[piece.unit]!;
      const detail = layout.demoted?.get(piece.unit) ?? layout.detail;
      const changed = spliceChanged(
        source,
        sourceKids[unit.source[0]!]!,
        baseKids[unit.base[0]!]!,
        next,
        { ...layout, detail },
        place,
      );
      text += changed.text;
      expected.push(changed.expected);
      owners.push(piece.unit);
    } else {
      text += withPrefix(renderBlock(next, layout.style, place), layout.prefix);
      expected.push(plain(next, source.definitions));
      owners.push(-1);
    }
  }
  if (lastSourced >= 0) text += source.text.slice(unitEnd(lastSourced), layout.end);
  return { text, expected, owners };
}

/** Pairs the source's children with the baseline's: equal content first, then by position. */
function matchUnits(source: Source, sourceKids: RootContent[], baseKids: RootContent[]): Unit[] {
  const shown: number[] = [];
  sourceKids.forEach((kid, i) => {
    if (kid.type !== 'definition') shown.push(i);
  });
  const sourceKeys = shown.map((i) => contentKey(sourceKids[i]!, source.definitions));
  const baseKeys = baseKids.map((kid) => contentKey(kid));
  const steps = alignSequences(sourceKeys, baseKeys, (a, b) => a === b);

  const units: Unit[] = [];
  let removed: number[] = [];
  let added: number[] = [];
  const flush = () => {
    if (removed.length === added.length) {
      removed.forEach((s, k) => units.push({ source: [s], base: [added[k]!] }));
    } else if (removed.length > 0 || added.length > 0) {
      units.push({ source: removed, base: added });
    }
    removed = [];
    added = [];
  };
  for (const step of steps) {
    if (step.kind === 'keep') {
      flush();
      units.push({ source: [shown[step.a]!], base: [step.b] });
    } else if (step.kind === 'remove') {
      removed.push(shown[step.a]!);
    } else {
      added.push(step.b);
    }
  }
  flush();

  // Definitions are units of their own, in their place among the source's children.
  const withDefinitions: Unit[] = [];
  let nextSource = 0;
  const definitionsBefore = (limit: number) => {
    for (; nextSource < limit; nextSource += 1) {
      if (sourceKids[nextSource]!.type === 'definition')
        withDefinitions.push({ source: [nextSource], base: [] });
    }
  };
  for (const unit of units) {
    const first = unit.source[0];
    const last = unit.source[unit.source.length - 1];
    if (first !== undefined) definitionsBefore(first);
    withDefinitions.push(unit);
    if (last !== undefined) nextSource = last + 1;
  }
  definitionsBefore(sourceKids.length);
  return withDefinitions;
}

/** What became of each baseline child in the edited document, and what was added after which. */
function fatesOf(baseKids: RootContent[], nextKids: RootContent[]) {
  const baseKeys = baseKids.map((kid) => contentKey(kid));
  const nextKeys = nextKids.map((kid) => contentKey(kid));
  const steps = alignSequences(baseKeys, nextKeys, (a, b) => a === b);
  const fates: Fate[] = baseKids.map(() => ({ kind: 'remove' }));
  const addedAfter = new Map<number, number[]>();
  let lastBase = -1;
  let removed: number[] = [];
  let added: number[] = [];
  const flush = () => {
    const paired = Math.min(removed.length, added.length);
    for (let k = 0; k < paired; k += 1) fates[removed[k]!] = { kind: 'change', next: added[k]! };
    if (removed.length > 0) lastBase = removed[removed.length - 1]!;
    if (added.length > paired) addedAfter.set(lastBase, added.slice(paired));
    removed = [];
    added = [];
  };
  for (const step of steps as AlignStep[]) {
    if (step.kind === 'keep') {
      flush();
      fates[step.a] = { kind: 'keep', next: step.b };
      lastBase = step.a;
    } else if (step.kind === 'remove') {
      removed.push(step.a);
    } else {
      added.push(step.b);
    }
  }
  flush();
  return { fates, addedAfter };
}

/** Lines after the first get the container's prefix; empty lines only its markers. */
function withPrefix(text: string, prefix: string): string {
  if (prefix === '') return text;
  const blank = prefix.trimEnd();
  return text
    .split('\n')
    .map((line, i) => (i === 0 ? line : line === '' ? blank : prefix + line))
    .join('\n');
}

/** What begins the lines after a block's first inside its container: its markers become blanks. */
function continuationPrefix(text: string, offset: number): string {
  const lineStart = text.lastIndexOf('\n', offset - 1) + 1;
  return text.slice(lineStart, offset).replace(/[^\s>]/g, ' ');
}

const CONTAINERS = new Set(['list', 'listItem', 'blockquote', 'table']);

/** A block whose content changed: its children or lines spliced where possible, else rewritten. */
function spliceChanged(
  source: Source,
  original: RootContent,
  base: RootContent,
  next: RootContent,
  layout: Layout,
  place: RenderPlace,
): { text: string; expected: unknown } {
  const style = { ...layout.style, ...ownStyle(original, source.text) };
  if (layout.detail !== 'blocks' && original.type === next.type) {
    const inner = spliceContainer(source, original, base, next, style, layout.detail);
    if (inner) return inner;
    const lines = spliceLines(source, original, base, next, layout, style, place);
    if (lines !== null) return { text: lines, expected: plain(next, source.definitions) };
  }
  return {
    text: withPrefix(renderBlock(next, style, place), layout.prefix),
    expected: plain(next, source.definitions),
  };
}

function spliceContainer(
  source: Source,
  original: RootContent,
  base: RootContent,
  next: RootContent,
  style: MarkdownStyle,
  detail: Detail,
): { text: string; expected: unknown } | null {
  if (!CONTAINERS.has(next.type) || base.type !== next.type) return null;
  if (!hasChildren(original) || !hasChildren(base) || !hasChildren(next)) return null;
  if (JSON.stringify(ownFields(base)) !== JSON.stringify(ownFields(next))) return null;
  const first = (original.children as RootContent[])[0];
  if (!first || next.children.length === 0) return null;

  const firstLine = continuationPrefix(source.text, start(first));
  const blank = firstLine.trimEnd();
  const loose = 'spread' in original && original.spread === true;
  const childLayout: Layout = {
    start: start(original),
    end: end(original),
    prefix: firstLine,
    separator:
      next.type === 'table'
        ? `\n${firstLine}`
        : next.type === 'list' || next.type === 'listItem'
          ? loose
            ? `\n${blank}\n${firstLine}`
            : `\n${firstLine}`
          : `\n${blank}\n${firstLine}`,
    style: original.type === 'list' ? { ...style, ...listStyle(original, source.text) } : style,
    place:
      original.type === 'list'
        ? { list: original }
        : original.type === 'table'
          ? { table: original }
          : {},
    detail,
    exact: next.type === 'table',
  };
  const inner = spliceChildren(source, original, base, next, childLayout);
  if (!inner) return null;
  return { text: inner.text, expected: { ...ownFields(original), children: inner.expected } };
}

/**
 * A changed leaf block, line by line: the baseline and the edited block are written in the
 * document's style, and where the baseline's lines match the source's one for one, each line
 * the edit left alone keeps its source bytes, and an edited line keeps the bytes around the
 * edit where they can be told. Nothing when the lines do not match up.
 */
function spliceLines(
  source: Source,
  original: RootContent,
  base: RootContent,
  next: RootContent,
  layout: Layout,
  style: MarkdownStyle,
  place: RenderPlace,
): string | null {
  const references = referencesIn(original, source.definitions);
  const baseLines = renderBlock(withReferences(base, references), style, place).split('\n');
  const nextLines = renderBlock(withReferences(next, references), style, place).split('\n');
  const sourceLines = source.text.slice(start(original), end(original)).split('\n');
  if (baseLines.length !== sourceLines.length) return null;
  if (original.type === 'heading' && sourceLines.length > 1) {
    // A setext underline follows the text's length when written anew; the user's one stays.
    const underline = sourceLines[sourceLines.length - 1]!.trimStart();
    baseLines[baseLines.length - 1] = underline;
    if (nextLines.length === baseLines.length) nextLines[nextLines.length - 1] = underline;
  }

  const { prefix } = layout;
  const blank = prefix.trimEnd();
  // A source line is kept with its own prefix; `raw` marks a line whose prefix is not the usual one.
  const content = sourceLines.map((line, i) => {
    if (i === 0) return { text: line, raw: false };
    if (line.startsWith(prefix)) return { text: line.slice(prefix.length), raw: false };
    if (line === blank) return { text: '', raw: false };
    return { text: line, raw: true };
  });
  const out: { text: string; raw: boolean }[] = [];
  let removed: number[] = [];
  let added: number[] = [];
  const flush = () => {
    // As many lines edited as written: each edited line is spliced inside.
    const paired = removed.length === added.length && layout.detail === 'inline';
    added.forEach((b, k) => {
      const line = content[removed[k]!];
      const inside =
        paired && line ? spliceLine(line.text, baseLines[removed[k]!]!, nextLines[b]!) : null;
      out.push(
        inside !== null ? { text: inside, raw: line!.raw } : { text: nextLines[b]!, raw: false },
      );
    });
    removed = [];
    added = [];
  };
  for (const step of alignSequences(baseLines, nextLines, (a, b) => a === b)) {
    if (step.kind === 'keep') {
      flush();
      out.push(content[step.a]!);
    } else if (step.kind === 'remove') {
      removed.push(step.a);
    } else {
      added.push(step.b);
    }
  }
  flush();
  return out
    .map((line, i) =>
      i === 0 || line.raw ? line.text : line.text === '' ? blank : prefix + line.text,
    )
    .join('\n');
}

/**
 * One edited line: the source's bytes before and after the edit stay where the source agrees
 * with the baseline there, and only the edited stretch is taken from the edited line.
 * Nothing when the edit cannot be placed in the source line.
 */
function spliceLine(source: string, base: string, next: string): string | null {
  if (source === base) return next;
  let head = 0;
  while (head < base.length && head < next.length && base[head] === next[head]) head += 1;
  let tail = 0;
  while (
    tail < base.length - head &&
    tail < next.length - head &&
    base[base.length - 1 - tail] === next[next.length - 1 - tail]
  )
    tail += 1;
  const inserted = next.slice(head, next.length - tail);
  // The source differs from the baseline only before the edit: its start stays.
  const fromEdit = base.slice(head);
  if (source.endsWith(fromEdit))
    return (
      source.slice(0, source.length - fromEdit.length) + inserted + base.slice(base.length - tail)
    );
  // Or only after it: its end stays.
  const toEdit = base.slice(0, base.length - tail);
  if (source.startsWith(toEdit))
    return base.slice(0, head) + inserted + source.slice(toEdit.length);
  return null;
}

/** The reference links and images of a source block: by the content they resolve to, and by target. */
interface References {
  exact: Map<string, Nodes>;
  byTarget: Map<string, Definition>;
}

const target = (url: string, title: string | null | undefined) => `${url}\n${title ?? ''}`;

function referencesIn(node: Nodes, definitions: Definitions): References {
  const found: References = { exact: new Map(), byTarget: new Map() };
  const visit = (child: Nodes) => {
    if (child.type === 'linkReference' || child.type === 'imageReference') {
      found.exact.set(contentKey(child, definitions), child);
      const definition = definitions.get(child.identifier);
      if (definition) found.byTarget.set(target(definition.url, definition.title), definition);
    }
    if (hasChildren(child)) child.children.forEach(visit);
  };
  visit(node);
  return found;
}

/**
 * The block with each link that the source wrote as a reference written as that reference
 * again; a link whose text changed keeps its label (`[new text][label]`).
 */
function withReferences<T extends Nodes>(node: T, references: References): T {
  if (references.exact.size === 0) return node;
  if (node.type === 'link' || node.type === 'image') {
    const same = references.exact.get(contentKey(node));
    if (same) return same as T;
    const definition = references.byTarget.get(target(node.url, node.title));
    if (definition && node.type === 'link') {
      const { identifier, label } = definition;
      return {
        type: 'linkReference',
        referenceType: 'full',
        identifier,
        label,
        children: node.children,
      } as T;
    }
    if (definition && node.type === 'image') {
      const { identifier, label } = definition;
      return {
        type: 'imageReference',
        referenceType: 'full',
        identifier,
        label,
        alt: node.alt,
      } as T;
    }
  }
  if (!hasChildren(node)) return node;
  return {
    ...node,
    children: (node.children as Nodes[]).map((child) => withReferences(child, references)),
  } as T;
}
