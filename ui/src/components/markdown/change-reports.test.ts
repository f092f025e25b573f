import { undo } from '@milkdown/kit/prose/history';
import { TextSelection } from '@milkdown/kit/prose/state';
import { openTestEditor, typeAtEnd } from './editor-harness';
import { changeReports, QUIET_MS } from './editor-plugins';

// A body the editor would write differently throughout: bullets, a reference, an escape-free
// bracket text, underscores.
const BODY =
  '- one\n- two\n\nSee [the guide][g] and [text]({{ liquid }}).\n\n_Last_ line\n\n[g]: https://x.org';

async function open() {
  const reports: string[] = [];
  const editor = await openTestEditor(BODY, [
    changeReports(
      BODY,
      (markdown) => reports.push(markdown),
      () => {},
    ),
  ]);
  vi.useFakeTimers();
  return { editor, reports };
}

afterEach(() => {
  vi.useRealTimers();
});

describe('change reports', () => {
  it('report nothing for opening, moving the caret and closing', async () => {
    const { editor, reports } = await open();
    const { view } = editor;
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, 3)));
    vi.advanceTimersByTime(QUIET_MS * 2);
    await editor.destroy();
    expect(reports).toEqual([]);
  });

  it('report the source with the typed word, and the source itself once the word is undone', async () => {
    const { editor, reports } = await open();
    typeAtEnd(editor.view, ' here');
    vi.advanceTimersByTime(QUIET_MS);
    expect(reports).toEqual([BODY.replace('_Last_ line', '_Last_ line here')]);

    undo(editor.view.state, editor.view.dispatch);
    vi.advanceTimersByTime(QUIET_MS);
    await editor.destroy();
    expect(reports).toEqual([BODY.replace('_Last_ line', '_Last_ line here'), BODY]);
  });
});
