import { ChevronRight } from 'lucide-react';

interface ChevronToggleProps {
  open: boolean;
  label: string;
  onToggle: () => void;
  testId?: string;
}

/** Opens or closes a sidebar group; it never selects the group nor starts a drag. */
export function ChevronToggle({ open, label, onToggle, testId }: ChevronToggleProps) {
  return (
    <button
      type="button"
      aria-expanded={open}
      aria-label={label}
      title={label}
      data-testid={testId}
      onClick={onToggle}
      className="inline-flex h-6 w-6 shrink-0 items-center justify-center rounded-md text-faint transition-colors hover:bg-hover hover:text-fg"
    >
      <ChevronRight
        size={14}
        strokeWidth={2}
        className={`transition-transform duration-150 ${open ? '[transform:rotate(90deg)]' : ''}`}
      />
    </button>
  );
}
