import { Check, ChevronsUpDown, X } from 'lucide-react';
import { Popover } from 'radix-ui';
import {
  useId,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent,
  type ReactNode,
  type SyntheticEvent,
} from 'react';
import { useText } from '../text/use-text';

export interface EntityOption {
  /** The entity id reported when the option is chosen. */
  value: string;
  label: string;
}

interface EntityPickerProps {
  /** The current entity's id, or null. */
  value: string | null;
  options: readonly EntityOption[];
  /** The chosen id, or null for "Clear selection". */
  onChange: (value: string | null) => void;
  icon: ReactNode;
  placeholder: string;
  emptyText: string;
  /** Names the button for screen readers, e.g. "Project". */
  label: string;
  testId?: string;
  open?: boolean;
  onOpenChange?: (open: boolean) => void;
}

const CLEAR = '\u0000clear';

// The popup lives in a portal, but React still bubbles its events to whatever holds the
// picker (a list row, the detail panel's context menu).
const keep = (event: SyntheticEvent) => event.stopPropagation();

/**
 * A button naming the current project or area that opens a filterable list of the others.
 * Arrow keys move through the list while the filter keeps the focus; Enter chooses.
 */
export function EntityPicker({
  value,
  options,
  onChange,
  icon,
  placeholder,
  emptyText,
  label,
  testId,
  open: controlledOpen,
  onOpenChange,
}: EntityPickerProps) {
  const t = useText();
  const [ownOpen, setOwnOpen] = useState(false);
  const open = controlledOpen ?? ownOpen;
  const [filter, setFilter] = useState('');
  const [active, setActive] = useState(0);
  const listId = useId();
  const listRef = useRef<HTMLUListElement>(null);

  const setOpen = (next: boolean) => {
    if (controlledOpen === undefined) setOwnOpen(next);
    onOpenChange?.(next);
    if (next) {
      setFilter('');
      setActive(0);
    }
  };

  const current = options.find((option) => option.value === value);
  const entries = useMemo(() => {
    const needle = filter.trim().toLocaleLowerCase();
    const matches = options.filter((option) => option.label.toLocaleLowerCase().includes(needle));
    const clear = value !== null && needle === '' ? [{ value: CLEAR, label: '' }] : [];
    return [...clear, ...matches];
  }, [options, filter, value]);

  const choose = (entry: EntityOption | undefined) => {
    if (!entry) return;
    onChange(entry.value === CLEAR ? null : entry.value);
    setOpen(false);
  };

  const onKeyDown = (event: KeyboardEvent) => {
    event.stopPropagation();
    const last = entries.length - 1;
    if (event.key === 'ArrowDown') setActive((index) => Math.min(last, index + 1));
    else if (event.key === 'ArrowUp') setActive((index) => Math.max(0, index - 1));
    else if (event.key === 'Home') setActive(0);
    else if (event.key === 'End') setActive(Math.max(0, last));
    else if (event.key === 'Enter') choose(entries[active]);
    else return;
    event.preventDefault();
  };

  const activeId = entries[active] ? `${listId}-${active}` : undefined;

  return (
    <Popover.Root open={open} onOpenChange={setOpen}>
      <Popover.Trigger asChild>
        <button
          type="button"
          data-testid={testId}
          data-value={value ?? undefined}
          aria-label={current ? `${label}: ${current.label}` : label}
          className="flex h-8 w-full min-w-0 items-center gap-2 rounded-md px-2 text-left text-[13px] hover:bg-hover"
        >
          <span className="flex shrink-0 items-center">{icon}</span>
          <span className={`min-w-0 flex-1 truncate ${current ? 'text-fg' : 'text-faint'}`}>
            {current ? current.label : placeholder}
          </span>
          <ChevronsUpDown size={13} className="shrink-0 text-faint" />
        </button>
      </Popover.Trigger>
      <Popover.Portal>
        <Popover.Content
          align="start"
          sideOffset={4}
          collisionPadding={8}
          onClick={keep}
          onPointerDown={keep}
          onKeyDown={keep}
          onContextMenu={keep}
          data-testid={testId ? `${testId}-popup` : undefined}
          className="z-50 w-[200px] rounded-lg border border-line bg-app p-1 shadow-[var(--shadow)]"
        >
          <input
            autoFocus
            value={filter}
            onChange={(event) => {
              setFilter(event.target.value);
              setActive(0);
            }}
            onKeyDown={onKeyDown}
            placeholder={t('entityPicker.search')}
            role="combobox"
            aria-expanded
            aria-controls={listId}
            aria-activedescendant={activeId}
            aria-label={label}
            className="mb-1 h-7 w-full rounded-md border border-line bg-subtle px-2 text-[13px] outline-none focus:border-accent"
          />
          {entries.length === 0 || (entries.length === 1 && entries[0]!.value === CLEAR) ? (
            <p className="px-2 py-1.5 text-xs text-faint">{emptyText}</p>
          ) : null}
          <ul
            ref={listRef}
            id={listId}
            role="listbox"
            aria-label={label}
            className="max-h-60 overflow-y-auto"
          >
            {entries.map((entry, index) => {
              const isClear = entry.value === CLEAR;
              const selected = entry.value === value;
              return (
                <li
                  key={entry.value}
                  id={`${listId}-${index}`}
                  role="option"
                  aria-selected={index === active}
                  data-current={selected || undefined}
                  data-testid={isClear ? 'entity-clear' : 'entity-option'}
                  onPointerMove={() => setActive(index)}
                  onClick={() => choose(entry)}
                  className={`flex h-7 cursor-default items-center gap-2 rounded-md px-2 text-[13px] ${index === active ? 'bg-hover' : ''} ${isClear ? 'text-muted' : ''}`}
                >
                  {isClear ? (
                    <X size={13} className="shrink-0" />
                  ) : (
                    <span className="flex shrink-0 items-center">{icon}</span>
                  )}
                  <span className="min-w-0 flex-1 truncate">
                    {isClear ? t('entityPicker.clear') : entry.label}
                  </span>
                  {selected && <Check size={13} className="shrink-0 text-accent" />}
                </li>
              );
            })}
          </ul>
        </Popover.Content>
      </Popover.Portal>
    </Popover.Root>
  );
}
