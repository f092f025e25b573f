import { Check } from 'lucide-react';
import { Popover } from 'radix-ui';
import { useState } from 'react';
import { useText } from '../../text/use-text';
import { HEADING_COLORS, type HeadingColor } from '../../rules/today-sections';
import { WithTooltip } from '../WithTooltip';
import { headingColorVar } from './heading-colors';

interface HeadingColorPickerProps {
  color: HeadingColor;
  disabled: boolean;
  onChange: (color: HeadingColor) => void;
}

/** The colour dot of a heading; it opens a row of swatches. */
export function HeadingColorPicker({ color, disabled, onChange }: HeadingColorPickerProps) {
  const t = useText();
  const [open, setOpen] = useState(false);
  const label = t('heading.colorLabel', { color: t(`heading.colors.${color}`) });
  return (
    <Popover.Root open={open} onOpenChange={setOpen}>
      <WithTooltip tooltip={label}>
        <Popover.Trigger asChild>
          <button
            type="button"
            aria-label={label}
            disabled={disabled}
            tabIndex={-1}
            data-testid="heading-color"
            onClick={(event) => event.stopPropagation()}
            onDoubleClick={(event) => event.stopPropagation()}
            className="inline-flex h-5 w-5 shrink-0 items-center justify-center rounded-full hover:bg-hover disabled:opacity-40"
          >
            <span
              className="h-2 w-2 rounded-full"
              style={{ background: headingColorVar(color, 'dot') }}
            />
          </button>
        </Popover.Trigger>
      </WithTooltip>
      <Popover.Portal>
        <Popover.Content
          side="bottom"
          align="start"
          sideOffset={6}
          className="z-50 flex gap-1.5 rounded-lg border border-line bg-app p-2 shadow-[var(--shadow)]"
          onClick={(event) => event.stopPropagation()}
        >
          {HEADING_COLORS.map((entry) => (
            <button
              key={entry}
              type="button"
              role="radio"
              aria-checked={entry === color}
              aria-label={t(`heading.colors.${entry}`)}
              className="inline-flex h-5 w-5 items-center justify-center rounded-full"
              style={{ background: headingColorVar(entry, 'dot') }}
              onClick={() => {
                onChange(entry);
                setOpen(false);
              }}
            >
              {entry === color && <Check size={11} strokeWidth={3} color="#fff" />}
            </button>
          ))}
        </Popover.Content>
      </Popover.Portal>
    </Popover.Root>
  );
}
