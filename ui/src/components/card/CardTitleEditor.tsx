import { useLayoutEffect, useRef, useState, type SyntheticEvent } from 'react';
import { useText } from '../../text/use-text';

interface CardTitleEditorProps {
  title: string;
  /** Called with a changed, non-empty, trimmed title. */
  onSave: (title: string) => void;
  /** Editing ends: saved, unchanged or cancelled. */
  onDone: () => void;
}

const keep = (event: SyntheticEvent) => event.stopPropagation();

/**
 * A growing multi-line field in place of a card's title. Enter (without Shift) or leaving
 * saves; Escape restores. A card never saves an empty title: a card without a title could
 * not be told apart on the board.
 */
export function CardTitleEditor({ title, onSave, onDone }: CardTitleEditorProps) {
  const t = useText();
  const [text, setText] = useState(title);
  const fieldRef = useRef<HTMLTextAreaElement>(null);
  const finished = useRef(false);

  useLayoutEffect(() => {
    const field = fieldRef.current;
    if (!field) return;
    field.style.height = '0px';
    field.style.height = `${field.scrollHeight}px`;
  }, [text]);
  useLayoutEffect(() => {
    fieldRef.current?.focus();
    fieldRef.current?.select();
  }, []);

  const finish = (save: boolean) => {
    if (finished.current) return;
    finished.current = true;
    const trimmed = text.trim();
    if (save && trimmed !== '' && trimmed !== title) onSave(trimmed);
    onDone();
  };

  return (
    <textarea
      ref={fieldRef}
      value={text}
      rows={1}
      placeholder={t('task.titlePlaceholder')}
      aria-label={t('task.titleLabel')}
      data-testid="card-title-input"
      onChange={(event) => setText(event.target.value)}
      onBlur={() => finish(true)}
      onKeyDown={(event) => {
        event.stopPropagation();
        if (event.key === 'Enter' && !event.shiftKey) {
          event.preventDefault();
          finish(true);
        } else if (event.key === 'Escape') {
          event.preventDefault();
          finish(false);
        }
      }}
      onClick={keep}
      onDoubleClick={keep}
      onPointerDown={keep}
      className="block w-full resize-none overflow-hidden rounded bg-transparent p-0 text-[13px] leading-[1.35] font-medium text-fg outline-none placeholder:text-faint"
    />
  );
}
