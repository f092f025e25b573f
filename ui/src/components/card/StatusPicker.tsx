import { ChevronDown } from 'lucide-react';
import { DropdownMenu } from 'radix-ui';
import { Fragment, useState, type FocusEvent, type SyntheticEvent } from 'react';
import { useText } from '../../text/use-text';
import type { TaskStatus } from '../../platform';
import { TASK_STATUS_GROUPS, taskStatusColor, taskStatusLabelKey } from '../../text/statuses';
import { StatusPill } from './StatusPill';

interface StatusPickerProps {
  status: TaskStatus;
  /** Without it the picker is a plain pill. */
  onChange?: (status: TaskStatus) => void;
  open?: boolean;
  onOpenChange?: (open: boolean) => void;
}

// The menu lives in a portal, but React bubbles its events to the card that holds it.
const keep = (event: SyntheticEvent) => event.stopPropagation();

/**
 * The menu takes the focus itself when it opens (a keyboard open then moves it to the first
 * item). Once that is done, the current status takes it instead, so the arrows step from it.
 */
const highlightCurrent = (event: FocusEvent<HTMLDivElement>) => {
  if (event.target !== event.currentTarget) return;
  const menu = event.currentTarget;
  queueMicrotask(() => menu.querySelector<HTMLElement>('[data-current]')?.focus());
};

/** The task's status as a coloured pill; choosing another one sends it at once. */
export function StatusPicker({ status, onChange, open, onOpenChange }: StatusPickerProps) {
  const t = useText();
  const label = t(taskStatusLabelKey(status));
  // A board shows hundreds of pickers: the menu machinery mounts on first use only.
  const [armed, setArmed] = useState(false);
  const [ownOpen, setOwnOpen] = useState(false);
  if (!onChange) {
    return (
      <StatusPill color={taskStatusColor(status)}>
        <span data-testid="status-pill">{label}</span>
      </StatusPill>
    );
  }
  const pill = (
    <StatusPill color={taskStatusColor(status)}>
      <span className="min-w-0 truncate">{label}</span>
      <ChevronDown size={10} strokeWidth={2.5} className="-mr-0.5 shrink-0 opacity-70" />
    </StatusPill>
  );
  const buttonProps = {
    type: 'button' as const,
    'aria-label': t('statusPicker.label', { status: label }),
    'aria-haspopup': 'menu' as const,
    'data-testid': 'status-picker',
    'data-status': status,
    onDoubleClick: keep,
    onPointerDown: keep,
    onKeyDown: keep,
    className: 'max-w-full min-w-0 rounded-full focus-visible:outline-offset-1',
  };
  const isOpen = open ?? ownOpen;
  // Once opened (also from outside), the menu stays mounted so it can hand the focus back.
  if (isOpen && !armed) setArmed(true);
  const setOpen = (next: boolean) => {
    if (open === undefined) setOwnOpen(next);
    onOpenChange?.(next);
  };
  if (!armed && !isOpen) {
    return (
      <button
        {...buttonProps}
        onClick={(event) => {
          event.stopPropagation();
          setArmed(true);
          setOpen(true);
        }}
      >
        {pill}
      </button>
    );
  }
  return (
    <DropdownMenu.Root open={isOpen} onOpenChange={setOpen}>
      <DropdownMenu.Trigger asChild>
        <button {...buttonProps} onClick={keep}>
          {pill}
        </button>
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content
          align="start"
          sideOffset={4}
          onClick={keep}
          onDoubleClick={keep}
          onPointerDown={keep}
          onKeyDown={keep}
          onContextMenu={keep}
          onFocus={highlightCurrent}
          className="z-50 min-w-36 rounded-lg border border-line bg-app p-1 shadow-[var(--shadow)]"
        >
          {TASK_STATUS_GROUPS.map((group, index) => (
            <Fragment key={group.join()}>
              {index > 0 && <DropdownMenu.Separator className="mx-1 my-1 h-px bg-line" />}
              {group.map((choice) => (
                <DropdownMenu.Item
                  key={choice}
                  data-testid={`status-option-${choice}`}
                  data-current={choice === status || undefined}
                  onSelect={() => {
                    if (choice !== status) onChange(choice);
                  }}
                  className="flex h-7 items-center rounded-md px-1.5 outline-none data-[highlighted]:bg-hover"
                >
                  <StatusPill
                    color={taskStatusColor(choice)}
                    className={choice === status ? 'ring-1 ring-current' : ''}
                  >
                    {t(taskStatusLabelKey(choice))}
                  </StatusPill>
                </DropdownMenu.Item>
              ))}
            </Fragment>
          ))}
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}
