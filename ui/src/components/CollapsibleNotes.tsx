import { ChevronRight } from 'lucide-react';
import { useId, useState } from 'react';
import { notesPreview } from '../rules/notes';
import { MarkdownViewer } from './markdown/MarkdownViewer';

interface CollapsibleNotesProps {
  /** The notes as Markdown; blank shows nothing. */
  text: string;
  title: string;
}

/**
 * An area's or project's notes: the first lines rendered and clipped to two lines, or the
 * whole notes when opened.
 */
export function CollapsibleNotes({ text, title }: CollapsibleNotesProps) {
  const [open, setOpen] = useState(false);
  const bodyId = useId();
  if (text.trim() === '') return null;
  const preview = notesPreview(text);
  return (
    <section data-testid="collapsible-notes" className="rounded-lg border border-line bg-subtle">
      <button
        type="button"
        aria-expanded={open}
        aria-controls={bodyId}
        onClick={() => setOpen((value) => !value)}
        className="flex h-8 w-full items-center gap-1.5 rounded-lg px-2.5 text-left text-[12px] font-medium text-muted hover:text-fg"
      >
        <ChevronRight
          size={14}
          strokeWidth={2}
          className={`shrink-0 transition-transform duration-200 ${open ? '[transform:rotate(90deg)]' : ''}`}
        />
        {title}
      </button>
      <div id={bodyId}>
        {open ? (
          <div data-testid="notes-body" className="notes-open px-3 pb-2">
            <MarkdownViewer text={text} />
          </div>
        ) : (
          preview && (
            <div
              data-testid="notes-preview"
              className="notes-preview px-3 pb-2.5 pl-[30px] text-muted"
            >
              <MarkdownViewer text={preview} />
            </div>
          )
        )}
      </div>
    </section>
  );
}
