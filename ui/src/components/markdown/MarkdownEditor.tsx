import { Code, Eye } from 'lucide-react';
import {
  lazy,
  Suspense,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type CSSProperties,
} from 'react';
import { useText } from '../../text/use-text';
import { useAutoHeight } from '../use-auto-height';
import { LoadBoundary } from './LoadBoundary';
import type { FocusHandoff } from './MilkdownSurface';
import './markdown.css';

// The editor kit is large; it is fetched the first time a body is shown.
const MilkdownSurface = lazy(() => import('./MilkdownSurface'));

export type EditorMode = 'preview' | 'source';

interface MarkdownEditorProps {
  /** Another key shows another document: the text is replaced and the editor rebuilt. */
  editorKey: string;
  initialText: string;
  onChange: (markdown: string) => void;
  /** Called at once on every keystroke in either mode, before its text is reported. */
  onEdit?: () => void;
  initialMode?: EditorMode;
  showModeToggle?: boolean;
  placeholder?: string;
}

/** Three grey bars while the editor loads. */
export function EditorSkeleton() {
  return (
    <div className="flex flex-col gap-2.5 p-4" data-testid="editor-loading" aria-hidden>
      <div className="h-3 w-3/4 animate-pulse rounded bg-hover" />
      <div className="h-3 w-full animate-pulse rounded bg-hover" />
      <div className="h-3 w-1/2 animate-pulse rounded bg-hover" />
    </div>
  );
}

/**
 * A Markdown body in two modes: "preview", the WYSIWYG editor, and "source", the raw text.
 * The editor holds the current text; every change in either mode replaces it and is
 * reported (source mode at every keystroke, the WYSIWYG editor after a quiet pause).
 */
export function MarkdownEditor({
  editorKey,
  initialText,
  onChange,
  onEdit,
  initialMode = 'preview',
  showModeToggle = true,
  placeholder,
}: MarkdownEditorProps) {
  const t = useText();
  const [text, setText] = useState(initialText);
  const [mode, setMode] = useState<EditorMode>(initialMode);
  const [shownKey, setShownKey] = useState(editorKey);
  // Bumped to rebuild the WYSIWYG editor from the current text.
  const [build, setBuild] = useState(0);
  const [cmdHeld, setCmdHeld] = useState(false);
  const blockRef = useRef<HTMLDivElement>(null);
  const sourceRef = useRef<HTMLTextAreaElement>(null);
  // A rebuild of the editor (an outside text taken over) keeps the keyboard focus and caret.
  const focusHandoff = useRef<FocusHandoff | null>(null);
  const textRef = useRef(text);
  const keyRef = useRef(shownKey);
  // Before the old editor's cleanup runs (a passive effect), so its last report is told apart.
  useLayoutEffect(() => {
    textRef.current = text;
    keyRef.current = shownKey;
  });

  if (shownKey !== editorKey) {
    setShownKey(editorKey);
    setText(initialText);
    setBuild((count) => count + 1);
  }

  // Bound to the document shown when the editor was built: a report that arrives after
  // another document is shown goes to its own callback and leaves the new text alone.
  const changedFor = (key: string) => (markdown: string) => {
    if (key === keyRef.current) {
      textRef.current = markdown;
      setText(markdown);
    }
    onChange(markdown);
  };
  const changed = changedFor(shownKey);
  useAutoHeight(sourceRef, mode === 'source' ? text : '');

  const switchTo = (next: EditorMode) => {
    if (next === mode) return;
    if (next === 'preview') setBuild((count) => count + 1);
    setMode(next);
  };

  useEffect(() => {
    const track = (event: KeyboardEvent) => setCmdHeld(event.ctrlKey || event.metaKey);
    const release = () => setCmdHeld(false);
    window.addEventListener('keydown', track);
    window.addEventListener('keyup', track);
    window.addEventListener('blur', release);
    return () => {
      window.removeEventListener('keydown', track);
      window.removeEventListener('keyup', track);
      window.removeEventListener('blur', release);
    };
  }, []);

  // A click beside the text (below its last line) puts the caret into it.
  const focusText = (event: React.MouseEvent) => {
    if (event.target !== event.currentTarget && !(event.target as Element).matches?.('.md-surface'))
      return;
    const editable = blockRef.current?.querySelector<HTMLElement>('[contenteditable="true"]');
    editable?.focus();
  };

  const style = placeholder
    ? ({ '--md-placeholder': JSON.stringify(placeholder) } as CSSProperties)
    : undefined;

  return (
    <div
      ref={blockRef}
      className={`markdown-editor flex flex-1 flex-col ${cmdHeld ? 'cmd-held' : ''}`}
      data-testid="markdown-editor"
      data-mode={mode}
      data-empty={text.trim() === '' ? '' : undefined}
      style={style}
    >
      {mode === 'source' ? (
        <textarea
          ref={sourceRef}
          data-testid="markdown-source"
          aria-label={t('editor.sourceLabel')}
          value={text}
          spellCheck={false}
          placeholder={placeholder}
          onChange={(event) => {
            onEdit?.();
            changed(event.target.value);
          }}
          className="md-source flex-[1_0_auto] resize-none overflow-hidden"
        />
      ) : (
        <div className="flex-1 cursor-text" onMouseDown={focusText}>
          <LoadBoundary fallbackText={t('editor.loadFailed')}>
            <Suspense fallback={<EditorSkeleton />}>
              <MilkdownSurface
                key={`${shownKey}:${build}`}
                text={text}
                onChange={changed}
                onEdit={onEdit}
                placeholder={placeholder}
                focusHandoff={focusHandoff}
              />
            </Suspense>
          </LoadBoundary>
        </div>
      )}
      {/* In a row of its own below the text, which it therefore never covers. */}
      {showModeToggle && (
        <div className="flex shrink-0 justify-end px-2 pb-2">
          <div className="flex gap-0.5 rounded-md border border-line bg-app p-0.5">
            <ModeButton
              label={t('editor.previewMode')}
              pressed={mode === 'preview'}
              onClick={() => switchTo('preview')}
              testId="mode-preview"
            >
              <Eye size={13} />
            </ModeButton>
            <ModeButton
              label={t('editor.sourceMode')}
              pressed={mode === 'source'}
              onClick={() => switchTo('source')}
              testId="mode-source"
            >
              <Code size={13} />
            </ModeButton>
          </div>
        </div>
      )}
    </div>
  );
}

interface ModeButtonProps {
  label: string;
  pressed: boolean;
  onClick: () => void;
  testId: string;
  children: React.ReactNode;
}

function ModeButton({ label, pressed, onClick, testId, children }: ModeButtonProps) {
  return (
    <button
      type="button"
      aria-label={label}
      title={label}
      aria-pressed={pressed}
      data-testid={testId}
      onClick={onClick}
      className={`flex h-6 w-6 items-center justify-center rounded ${pressed ? 'bg-selected text-accent' : 'text-faint hover:bg-hover hover:text-fg'}`}
    >
      {children}
    </button>
  );
}
