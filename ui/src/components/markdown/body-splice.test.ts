import { spliceBody } from './body-splice';

// Each case: the user's source, the editor's text of it as opened (its own style), the editor's
// text after the edit, and the body that must be written. The editor's texts are written the
// way the WYSIWYG editor writes them: `*` bullets, `.` numbers, inline links, ATX headings,
// backtick fences, `***` rules, escapes wherever text could be read as syntax.
const cases: { name: string; source: string; opened: string; edited: string; body: string }[] = [
  {
    name: 'an edit undone gives the source back byte for byte',
    source: '-   a  \n-   b\n\n\nText with &amp; entity\n',
    opened: '* a\n* b\n\nText with & entity\n',
    edited: '* a\n* b\n\nText with & entity\n',
    body: '-   a  \n-   b\n\n\nText with &amp; entity\n',
  },
  {
    name: 'a new list item takes the list’s bullet',
    source: '- a\n- b\n\nafter',
    opened: '* a\n* b\n\nafter\n',
    edited: '* a\n* b\n* c\n\nafter\n',
    body: '- a\n- b\n- c\n\nafter',
  },
  {
    name: 'typing in the last item rewrites that item alone',
    source: '- _em_ one\n- two',
    opened: '* _em_ one\n* two\n',
    edited: '* _em_ one\n* two more\n',
    body: '- _em_ one\n- two more',
  },
  {
    name: 'an ordered list keeps its delimiter and numbering',
    source: '1) a\n1) b',
    opened: '1. a\n2. b\n',
    edited: '1. a\n2. b\n3. c\n',
    body: '1) a\n1) b\n1) c',
  },
  {
    name: 'a nested list item goes in at its level',
    source: '- a\n  - b\n  - c',
    opened: '* a\n  * b\n  * c\n',
    edited: '* a\n  * b\n  * c\n  * d\n',
    body: '- a\n  - b\n  - c\n  - d',
  },
  {
    name: 'a reference link on an edited line stays a reference',
    source: 'See [the guide][g].\n\n[g]: https://x.org "Guide"',
    opened: 'See [the guide](https://x.org "Guide").\n',
    edited: 'See [the guide](https://x.org "Guide") now.\n',
    body: 'See [the guide][g] now.\n\n[g]: https://x.org "Guide"',
  },
  {
    name: 'text that only looks like a link gets no escapes',
    source: '[text]({{ liquid }}) stays\n\nEnd',
    opened: '\\[text]\\({{ liquid }}) stays\n\nEnd\n',
    edited: '\\[text]\\({{ liquid }}) stays\n\nEnd here\n',
    body: '[text]({{ liquid }}) stays\n\nEnd here',
  },
  {
    name: 'only the edited line of a paragraph is written anew',
    source: 'Line with &amp; entity\nsecond  \nthird',
    opened: 'Line with & entity\nsecond\\\nthird\n',
    edited: 'Line with & entity\nsecond\\\nthird more\n',
    body: 'Line with &amp; entity\nsecond  \nthird more',
  },
  {
    name: 'a continuation line in a list item keeps its indent',
    source: '- first line\n  second line\n- next',
    opened: '* first line\n  second line\n* next\n',
    edited: '* first line\n  second line done\n* next\n',
    body: '- first line\n  second line done\n- next',
  },
  {
    name: 'new emphasis takes the document’s markers',
    source: '_a_ and __b__',
    opened: '_a_ and __b__\n',
    edited: '_a_ and __b__\n\n*c* and **d**\n',
    body: '_a_ and __b__\n\n_c_ and __d__',
  },
  {
    name: 'a new heading is setext when the document’s are',
    source: 'Title\n=====\n\ntext',
    opened: '# Title\n\ntext\n',
    edited: '# Title\n\ntext\n\n## Sub\n',
    body: 'Title\n=====\n\ntext\n\nSub\n---',
  },
  {
    name: 'an edited setext heading keeps its underline',
    source: 'Title\n=====\n\ntext',
    opened: '# Title\n\ntext\n',
    edited: '# Title here\n\ntext\n',
    body: 'Title here\n=====\n\ntext',
  },
  {
    name: 'a new code block takes the document’s fence',
    source: '~~~js\nx\n~~~',
    opened: '```js\nx\n```\n',
    edited: '```js\nx\n```\n\n```\ny\n```\n',
    body: '~~~js\nx\n~~~\n\n~~~\ny\n~~~',
  },
  {
    name: 'an indented code block stays indented',
    source: '    code\n    more',
    opened: '```\ncode\nmore\n```\n',
    edited: '```\ncode\nmore x\n```\n',
    body: '    code\n    more x',
  },
  {
    name: 'a new thematic break takes the document’s form',
    source: 'a\n\n* * *\n\nb',
    opened: 'a\n\n***\n\nb\n',
    edited: 'a\n\n***\n\nb\n\n***\n\nc\n',
    body: 'a\n\n* * *\n\nb\n\n* * *\n\nc',
  },
  {
    name: 'a block quote grows by one paragraph',
    source: '> one\n>\n> two',
    opened: '> one\n>\n> two\n',
    edited: '> one\n>\n> two\n>\n> three\n',
    body: '> one\n>\n> two\n>\n> three',
  },
  {
    name: 'an edited table row is the only row written',
    source: '| a | b |\n|---|:-:|\n|  1 | 2 |\n| 3 | 4 |',
    opened: '| a | b |\n| - | :-: |\n| 1 | 2 |\n| 3 | 4 |\n',
    edited: '| a | b |\n| - | :-: |\n| 1 | 2 |\n| 3 | 4 x |\n',
    body: '| a | b |\n|---|:-:|\n|  1 | 2 |\n| 3 | 4 x |',
  },
  {
    name: 'a removed block takes one separator along',
    source: 'a\n\n\nb\n\nc',
    opened: 'a\n\nb\n\nc\n',
    edited: 'a\n\nc\n',
    body: 'a\n\n\nc',
  },
  {
    name: 'a block added at the start',
    source: 'b\n\n[x]: /y',
    opened: 'b\n',
    edited: 'a\n\nb\n',
    body: 'a\n\nb\n\n[x]: /y',
  },
  {
    name: 'a cleared body is empty',
    source: 'a\n\n[x]: /y',
    opened: 'a\n',
    edited: '',
    body: '',
  },
  {
    name: 'an empty body takes the editor’s text in the default style',
    source: '',
    opened: '',
    edited: '* one\n* two\n',
    body: '- one\n- two',
  },
];

describe('spliceBody', () => {
  it.each(cases)('$name', ({ source, opened, edited, body }) => {
    expect(spliceBody(source, opened, edited)).toBe(body);
  });
});
