import { useLayoutEffect, useRef, type KeyboardEvent, type Ref } from 'react';

interface TitleFieldProps {
  ref: Ref<HTMLTextAreaElement>;
  value: string;
  onChange: (value: string) => void;
  onKeyDown: (event: KeyboardEvent<HTMLTextAreaElement>) => void;
  placeholder: string;
  label: string;
}

/** A one-line text area that grows with its content (Shift+Enter adds a line). */
export function TitleField({
  ref,
  value,
  onChange,
  onKeyDown,
  placeholder,
  label,
}: TitleFieldProps) {
  const own = useRef<HTMLTextAreaElement | null>(null);
  useLayoutEffect(() => {
    const field = own.current;
    if (!field) return;
    field.style.height = 'auto';
    field.style.height = `${field.scrollHeight}px`;
  }, [value]);
  return (
    <textarea
      ref={(element) => {
        own.current = element;
        if (typeof ref === 'function') ref(element);
        else if (ref) ref.current = element;
      }}
      rows={1}
      value={value}
      onChange={(event) => onChange(event.target.value)}
      onKeyDown={onKeyDown}
      placeholder={placeholder}
      aria-label={label}
      data-testid="entry-title"
      autoComplete="off"
      autoCorrect="off"
      autoCapitalize="off"
      spellCheck={false}
      className="max-h-40 min-w-0 flex-1 resize-none bg-transparent text-[18px] leading-[1.45] font-medium text-fg outline-none placeholder:text-faint"
    />
  );
}
