import { FileWarning, FolderOpen, SquarePen, X } from 'lucide-react';
import { Dialog } from 'radix-ui';
import { useState } from 'react';
import { useText } from '../text/use-text';
import { useSkippedFiles } from '../data/skipped-files';
import { opener, type SkippedFile } from '../platform';
import { logger } from '../system/logger';

const fileName = (path: string) => path.split(/[\\/]/).at(-1) ?? path;
// An escaped name holds backslashes of its own; such names exist only where `/` separates.
const escapedFileName = (path: string) => path.split('/').at(-1) ?? path;

function FileActions({ file }: { file: SkippedFile }) {
  const t = useText();
  const name = fileName(file.path);
  const run = (action: (path: string) => Promise<unknown>) => () =>
    void action(file.path).catch((error: unknown) => logger.warn('Opening a file failed', error));
  return (
    <div className="flex shrink-0 gap-1">
      <button
        type="button"
        data-testid="attention-open"
        aria-label={t('attention.open', { name })}
        title={t('attention.open', { name })}
        onClick={run(opener.openPath)}
        className="inline-flex h-7 w-7 items-center justify-center rounded-md text-muted hover:bg-hover hover:text-fg focus-visible:ring-2 focus-visible:ring-accent focus-visible:outline-none"
      >
        <SquarePen size={15} />
      </button>
      <button
        type="button"
        data-testid="attention-reveal"
        aria-label={t('attention.reveal', { name })}
        title={t('attention.reveal', { name })}
        onClick={run(opener.revealItemInDir)}
        className="inline-flex h-7 w-7 items-center justify-center rounded-md text-muted hover:bg-hover hover:text-fg focus-visible:ring-2 focus-visible:ring-accent focus-visible:outline-none"
      >
        <FolderOpen size={15} />
      </button>
    </div>
  );
}

function FileItem({ file }: { file: SkippedFile }) {
  const t = useText();
  const pattern = file.reason === 'invalidIgnorePattern';
  // A name that is not UTF-8 is only spelled here: no path the opener takes reaches the file.
  const openable = !pattern && file.reason !== 'nameNotUtf8';
  return (
    <li
      data-testid="attention-file"
      data-path={file.path}
      className="flex items-start gap-3 border-b border-line py-2.5 last:border-b-0"
    >
      <div className="min-w-0 flex-1">
        <div className="truncate text-[13px] font-medium" title={file.path}>
          {pattern ? file.path : openable ? fileName(file.path) : escapedFileName(file.path)}
        </div>
        <div data-testid="attention-reason" className="text-[12px] text-muted">
          {t(`attention.reason.${file.reason}`)}
          {file.line > 0
            ? ` ${t('attention.place', { line: file.line, column: file.column })}`
            : ''}
        </div>
        {file.message ? (
          <div
            data-testid="attention-message"
            className="truncate text-[12px] text-faint"
            title={file.message}
          >
            {file.message}
          </div>
        ) : null}
      </div>
      {openable ? <FileActions file={file} /> : null}
    </li>
  );
}

/**
 * The sidebar's quiet note of the files that could not be read, shown only when there are
 * some; it opens the list of them, each with its reason and a way to open or reveal it.
 */
export function AttentionEntry() {
  const t = useText();
  const [open, setOpen] = useState(false);
  const files = useSkippedFiles().data ?? [];
  if (files.length === 0 && !open) return null;
  return (
    <Dialog.Root open={open} onOpenChange={setOpen}>
      <Dialog.Trigger
        data-testid="nav-attention"
        className="flex h-7 w-full items-center gap-2 rounded-md px-2 text-left text-[12px] text-muted transition-colors hover:bg-hover focus-visible:ring-2 focus-visible:ring-accent focus-visible:outline-none"
      >
        <FileWarning size={14} strokeWidth={1.75} />
        <span className="truncate">{t('attention.entry', { count: files.length })}</span>
      </Dialog.Trigger>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-40 bg-black/30" />
        <Dialog.Content
          data-testid="attention-dialog"
          className="fixed inset-0 z-50 m-auto flex h-fit max-h-[80vh] w-[min(640px,90vw)] flex-col overflow-hidden rounded-xl border border-line bg-app shadow-[var(--shadow)]"
        >
          <div className="flex h-12 shrink-0 items-center border-b border-line px-5">
            <Dialog.Title className="text-[14px] font-semibold">
              {t('attention.title')}
            </Dialog.Title>
            <Dialog.Close
              aria-label={t('titlebar.close')}
              className="ml-auto inline-flex h-6 w-6 items-center justify-center rounded-md text-muted hover:bg-hover hover:text-fg focus-visible:ring-2 focus-visible:ring-accent focus-visible:outline-none"
            >
              <X size={15} />
            </Dialog.Close>
          </div>
          <div className="min-h-0 overflow-y-auto px-5 py-3">
            <Dialog.Description className="text-[13px] text-muted">
              {files.length === 0 ? t('attention.none') : t('attention.description')}
            </Dialog.Description>
            <ul aria-label={t('attention.title')} className="mt-2">
              {files.map((file) => (
                <FileItem key={`${file.reason}:${file.path}`} file={file} />
              ))}
            </ul>
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
