import { useEffect, useState, type Ref } from 'react';

/** How long the collapsing field stays in place while it shrinks away. */
const COLLAPSE_MS = 100;

interface NotesFieldProps {
  ref: Ref<HTMLTextAreaElement>;
  visible: boolean;
  value: string;
  onChange: (value: string) => void;
  placeholder: string;
  label: string;
}

/** The notes under the title: expands when shown and collapses before it goes. */
export function NotesField({ ref, visible, value, onChange, placeholder, label }: NotesFieldProps) {
  const [mounted, setMounted] = useState(visible);
  if (visible && !mounted) setMounted(true);
  useEffect(() => {
    if (visible) return undefined;
    const timer = window.setTimeout(() => setMounted(false), COLLAPSE_MS);
    return () => window.clearTimeout(timer);
  }, [visible]);
  if (!mounted) return null;
  return (
    <div className="quick-entry-notes px-5 pl-12" data-state={visible ? 'open' : 'closing'}>
      <textarea
        ref={ref}
        value={value}
        onChange={(event) => onChange(event.target.value)}
        placeholder={placeholder}
        aria-label={label}
        data-testid="entry-notes"
        autoComplete="off"
        autoCorrect="off"
        spellCheck={false}
        className="block h-full min-h-20 w-full resize-none bg-transparent text-[14px] leading-relaxed text-fg outline-none placeholder:text-faint"
      />
    </div>
  );
}
