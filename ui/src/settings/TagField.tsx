import { X } from 'lucide-react';
import { useRef, useState, type KeyboardEvent } from 'react';
import { useText } from '../text/use-text';

interface TagFieldProps {
  tags: readonly string[];
  onChange: (tags: string[]) => void;
  placeholder: string;
  label: string;
  disabled: boolean;
}

/** Patterns as removable tags; Enter adds the typed text, Backspace in the empty box removes the last. */
export function TagField({ tags, onChange, placeholder, label, disabled }: TagFieldProps) {
  const t = useText();
  const [text, setText] = useState('');
  const input = useRef<HTMLInputElement>(null);

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      const pattern = text.trim();
      if (!pattern) return;
      setText('');
      if (!tags.includes(pattern)) onChange([...tags, pattern]);
    } else if (event.key === 'Backspace' && text === '' && tags.length > 0) {
      event.preventDefault();
      onChange(tags.slice(0, -1));
    } else if (event.key === 'Escape') {
      // The text goes; the dialog stays open.
      event.preventDefault();
      event.stopPropagation();
      setText('');
      input.current?.blur();
    }
  };

  return (
    <div
      data-testid="ignore-patterns"
      onClick={() => input.current?.focus()}
      className={`flex min-h-9 flex-wrap items-center gap-1.5 rounded-md border border-line bg-app px-2 py-1.5 focus-within:border-accent ${disabled ? 'opacity-50' : ''}`}
    >
      {tags.map((tag) => (
        <span
          key={tag}
          data-testid="ignore-tag"
          className="inline-flex h-6 items-center gap-1 rounded-md bg-subtle pr-1 pl-2 font-mono text-xs text-fg ring-1 ring-line"
        >
          {tag}
          <button
            type="button"
            disabled={disabled}
            aria-label={t('preferences.vault.removeTag', { pattern: tag })}
            onClick={(event) => {
              event.stopPropagation();
              onChange(tags.filter((each) => each !== tag));
            }}
            className="inline-flex h-4 w-4 items-center justify-center rounded text-muted hover:bg-hover hover:text-fg"
          >
            <X size={11} />
          </button>
        </span>
      ))}
      <input
        ref={input}
        value={text}
        disabled={disabled}
        aria-label={label}
        data-testid="ignore-input"
        placeholder={tags.length === 0 ? placeholder : undefined}
        onChange={(event) => setText(event.target.value)}
        onKeyDown={onKeyDown}
        className="h-6 min-w-32 flex-1 bg-transparent font-mono text-xs text-fg outline-none placeholder:font-sans placeholder:text-faint"
      />
    </div>
  );
}
