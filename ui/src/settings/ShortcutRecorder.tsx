import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { useText } from '../text/use-text';
import { displayShortcut, recordedShortcut } from './shortcut-text';

interface ShortcutRecorderProps {
  /** The stored accelerator, or null for the default. */
  value: string | null;
  defaultValue: string;
  /** The recorded accelerator, or null when it is the default (or after Reset). */
  onChange: (value: string | null) => void;
  disabled: boolean;
  mac: boolean;
  label: string;
}

/**
 * Shows a shortcut and records a new one: click, Enter or Space starts; the first key with
 * a modifier makes the combination, which is taken when a key is released.
 */
export function ShortcutRecorder({
  value,
  defaultValue,
  onChange,
  disabled,
  mac,
  label,
}: ShortcutRecorderProps) {
  const t = useText();
  const [recording, setRecording] = useState(false);
  const [pending, setPending] = useState<string | null>(null);
  const button = useRef<HTMLButtonElement>(null);
  const latest = useRef({ pending, onChange, defaultValue });
  latest.current = { pending, onChange, defaultValue };

  useEffect(() => {
    if (!recording) return undefined;
    const stop = () => {
      setRecording(false);
      setPending(null);
    };
    // Capture on the window runs before every other handler of the page, the dialog's
    // Escape included.
    const onKeyDown = (event: globalThis.KeyboardEvent) => {
      event.preventDefault();
      event.stopPropagation();
      if (event.key === 'Escape') return stop();
      const combination = recordedShortcut(event);
      if (combination) setPending(combination);
    };
    const onKeyUp = (event: globalThis.KeyboardEvent) => {
      event.preventDefault();
      event.stopPropagation();
      const { pending: combination, onChange: report, defaultValue: fallback } = latest.current;
      if (!combination) return;
      stop();
      report(combination === fallback ? null : combination);
    };
    window.addEventListener('keydown', onKeyDown, true);
    window.addEventListener('keyup', onKeyUp, true);
    return () => {
      window.removeEventListener('keydown', onKeyDown, true);
      window.removeEventListener('keyup', onKeyUp, true);
    };
  }, [recording]);

  const start = () => {
    if (disabled) return;
    setPending(null);
    setRecording(true);
    button.current?.focus();
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (recording || (event.key !== 'Enter' && event.key !== ' ')) return;
    event.preventDefault();
    start();
  };

  const shown = value ?? defaultValue;
  return (
    <div className="flex items-center gap-2">
      <button
        ref={button}
        type="button"
        aria-label={label}
        aria-pressed={recording}
        data-testid="shortcut-recorder"
        data-recording={recording || undefined}
        disabled={disabled}
        onClick={() => !recording && start()}
        onKeyDown={onKeyDown}
        onBlur={() => {
          setRecording(false);
          setPending(null);
        }}
        className={`inline-flex h-7 min-w-32 items-center justify-center rounded-md border px-3 font-mono text-[12.5px] disabled:opacity-50 ${
          recording ? 'border-accent bg-selected text-fg' : 'border-line bg-subtle'
        } ${!recording && value === null ? 'text-faint' : 'text-fg'}`}
      >
        {recording ? (
          pending ? (
            displayShortcut(pending, mac)
          ) : (
            <span className="animate-pulse font-sans">{t('preferences.quickEntry.recording')}</span>
          )
        ) : (
          displayShortcut(shown, mac)
        )}
      </button>
      {value !== null && !recording && (
        <button
          type="button"
          data-testid="shortcut-reset"
          disabled={disabled}
          onClick={() => onChange(null)}
          className="text-xs text-accent hover:underline disabled:opacity-50"
        >
          {t('common.reset')}
        </button>
      )}
    </div>
  );
}
