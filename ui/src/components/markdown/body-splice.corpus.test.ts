import { spliceBody } from './body-splice';
import { openTestEditor, typeAtEnd, typeInFirstParagraph } from './editor-harness';
import { parseMarkdown } from './markdown-tree';
import { alignSequences } from './sequence-alignment';
import { commonMarkExamples, realWorldBodies } from './test-data/markdown-bodies';

const WORD = ' zebra';

/** The lines only one side has, marked "-" (the first) or "+" (the second). */
function lineDiff(before: string, after: string): string[] {
  const a = before.split('\n');
  const b = after.split('\n');
  return alignSequences(a, b, (x, y) => x === y).flatMap((step) =>
    step.kind === 'remove' ? [`-${a[step.a]}`] : step.kind === 'add' ? [`+${b[step.b]}`] : [],
  );
}

// Where the word cannot go in without rewriting more of its line: the line as written.
const rewrites: Record<string, string> = {
  // The word went into the link's text: the reference keeps its label.
  'link reference definition, at the end': '[foo zebra][foo]',
  'link reference definition, at the first paragraph': '[foo zebra][foo]',
  'definitions after use, at the end': '[foo zebra][foo]',
  'definitions after use, at the first paragraph': '[foo zebra][foo]',
  // The word went into an autolink's text, which is then a link of another text.
  'autolinks, at the end': '[MAILTO:FOO@BAR.BAZ zebra](MAILTO:FOO@BAR.BAZ)',
  'autolinks, at the first paragraph': '[http://foo.bar.baz zebra](http://foo.bar.baz)',
  'Deno: permissions, at the end':
    'Definition: [https://docs.deno.com/runtime/fundamentals/security/ zebra](https://docs.deno.com/runtime/fundamentals/security/)',
  // The spaces inside a closed heading are not kept on its edited line.
  'closed ATX headings, at the end': '  ### bar zebra ###',
  // Entity references on an edited line, edited between two of them, become characters.
  'entities, at the first paragraph': '\u00a0 & © Æ zebra Ď',
};

const rows = [...realWorldBodies, ...commonMarkExamples].flatMap((body) => [
  { ...body, where: 'end' as const },
  { ...body, where: 'first paragraph' as const },
]);

// Each body is opened in the real editor, a word is typed, and the editor's text goes through
// the splice as it does in the app: the file may change only in the line the word went into.
describe('a word typed into a real-world body', () => {
  it.each(rows)('$name, at the $where', async ({ name, body, where }) => {
    const editor = await openTestEditor(body);
    const opened = editor.serialize();
    const typed =
      where === 'end'
        ? (typeAtEnd(editor.view, WORD), true)
        : typeInFirstParagraph(editor.view, WORD);
    const edited = editor.serialize();
    await editor.destroy();
    if (!typed) {
      // Bodies without a paragraph are only typed into at the end.
      expect(parseMarkdown(body).children.map((block) => block.type)).not.toContain('paragraph');
      return;
    }

    const written = spliceBody(body, opened, edited);
    const diff = lineDiff(body, written);
    const removed = diff.filter((line) => line.startsWith('-'));
    const added = diff.filter((line) => line.startsWith('+') && line !== '+');
    expect(added).toHaveLength(1);
    const rewrite = rewrites[`${name}, at the ${where}`];
    if (rewrite !== undefined) {
      expect(added[0]).toBe(`+${rewrite}`);
    } else if (removed.length === 0) {
      // Typed after a block without text: a new paragraph, after a blank line.
      expect(diff).toEqual(['+', '+zebra']);
    } else {
      expect(removed).toHaveLength(1);
      expect(added[0]!.slice(1).replace(WORD, '')).toBe(removed[0]!.slice(1));
    }

    // The file, opened again, shows the document the editor had.
    const reopened = await openTestEditor(written);
    expect(reopened.serialize()).toBe(edited);
    await reopened.destroy();
  });
});
