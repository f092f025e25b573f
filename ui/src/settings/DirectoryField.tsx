import { FolderOpen, X } from 'lucide-react';
import { useText } from '../text/use-text';
import { dialog } from '../platform';
import { buttonClass } from './SettingsParts';

interface DirectoryFieldProps {
  label: string;
  description: string;
  path: string | null;
  onChange: (path: string | null) => void;
  disabled: boolean;
  testId: string;
}

/** A read-only path with "Choose..." (the system's folder picker) and a clear button. */
export function DirectoryField({
  label,
  description,
  path,
  onChange,
  disabled,
  testId,
}: DirectoryFieldProps) {
  const t = useText();
  const choose = async () => {
    const chosen = await dialog
      .openFolder(path ? { title: label, defaultPath: path } : { title: label })
      .catch(() => null);
    if (chosen) onChange(chosen);
  };
  return (
    <div className="py-3" data-testid={testId}>
      <div className="text-[13px] font-medium text-fg">{label}</div>
      <p className="mt-0.5 text-xs text-muted">{description}</p>
      <div className="mt-2 flex items-center gap-2">
        <div className="relative min-w-0 flex-1">
          <input
            readOnly
            value={path ?? ''}
            placeholder={t('preferences.general.notConfigured')}
            aria-label={label}
            data-testid={`${testId}-path`}
            title={path ?? undefined}
            className="h-7 w-full truncate rounded-md border border-line bg-subtle px-2 pr-7 font-mono text-xs text-fg outline-none placeholder:font-sans placeholder:text-faint"
          />
          {path && (
            <button
              type="button"
              disabled={disabled}
              aria-label={t('preferences.vault.clearDirectory', { name: label })}
              data-testid={`${testId}-clear`}
              onClick={() => onChange(null)}
              className="absolute top-1 right-1 inline-flex h-5 w-5 items-center justify-center rounded text-muted hover:bg-hover hover:text-fg"
            >
              <X size={12} />
            </button>
          )}
        </div>
        <button
          type="button"
          disabled={disabled}
          data-testid={`${testId}-choose`}
          onClick={() => void choose()}
          className={buttonClass}
        >
          <FolderOpen size={13} />
          {t('preferences.general.choose')}
        </button>
      </div>
    </div>
  );
}
