import { useEffect, useRef, useState } from 'react';
import { useText } from '../text/use-text';

export type EditOutcome = 'confirmed' | 'cancelled';

interface RowTitleInputProps {
  title: string;
  placeholder: string;
  /** Called once: with the trimmed text when it changed, then with the outcome. */
  onCommit: (title: string | null, outcome: EditOutcome) => void;
  /** Runs before the input goes away on Enter or Escape, so focus has somewhere to go. */
  onBeforeFinish?: () => void;
  testId?: string;
}

/**
 * The single-line editor that takes a row's place. Enter and leaving the field keep the
 * text (an empty title included); Escape drops it.
 */
export function RowTitleInput({
  title,
  placeholder,
  onCommit,
  onBeforeFinish,
  testId = 'row-title-input',
}: RowTitleInputProps) {
  const t = useText();
  const [text, setText] = useState(title);
  const input = useRef<HTMLInputElement>(null);
  // Enter and Escape end the edit themselves; the blur that follows must not end it again.
  const finished = useRef(false);

  useEffect(() => {
    input.current?.focus({ preventScroll: true });
    input.current?.select();
  }, []);

  const finish = (outcome: EditOutcome) => {
    if (finished.current) return;
    finished.current = true;
    const trimmed = text.trim();
    onCommit(outcome === 'confirmed' && trimmed !== title ? trimmed : null, outcome);
  };

  return (
    <input
      ref={input}
      data-testid={testId}
      aria-label={t('task.titleLabel')}
      className="h-6 min-w-0 flex-1 rounded-[4px] bg-app px-1.5 text-[13px] text-fg outline-none ring-1 ring-accent placeholder:text-faint"
      value={text}
      placeholder={placeholder}
      onChange={(event) => setText(event.target.value)}
      onClick={(event) => event.stopPropagation()}
      onDoubleClick={(event) => event.stopPropagation()}
      onKeyDown={(event) => {
        event.stopPropagation();
        if (event.key === 'Enter') {
          event.preventDefault();
          finish('confirmed');
          onBeforeFinish?.();
        } else if (event.key === 'Escape') {
          event.preventDefault();
          finish('cancelled');
          onBeforeFinish?.();
        }
      }}
      onBlur={() => finish('confirmed')}
    />
  );
}
