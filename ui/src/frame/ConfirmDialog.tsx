import { Dialog } from 'radix-ui';
import { useText } from '../text/use-text';
import { useConfirmStore } from '../state/confirm-store';

const BUTTON =
  'inline-flex h-8 items-center rounded-md px-3 text-[13px] focus-visible:ring-2 focus-visible:ring-accent focus-visible:outline-none';

/** Asks the confirmation store's question; Escape and Cancel answer no. */
export function ConfirmDialog() {
  const t = useText();
  const request = useConfirmStore((state) => state.request);
  const settle = useConfirmStore((state) => state.settle);
  return (
    <Dialog.Root open={request !== null} onOpenChange={(open) => !open && settle(false)}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-40 bg-black/30" />
        <Dialog.Content
          role="alertdialog"
          data-testid="confirm-dialog"
          className="fixed inset-0 z-50 m-auto flex h-fit w-[min(440px,90vw)] flex-col gap-3 rounded-xl border border-line bg-app p-5 shadow-[var(--shadow)]"
        >
          <Dialog.Title className="text-[14px] font-semibold text-fg">
            {request?.title}
          </Dialog.Title>
          <Dialog.Description className="text-[13px] text-muted">
            {request?.message}
          </Dialog.Description>
          <div className="mt-2 flex justify-end gap-2">
            <button
              type="button"
              data-testid="confirm-cancel"
              onClick={() => settle(false)}
              className={`${BUTTON} border border-line text-fg hover:bg-hover`}
            >
              {t('confirm.cancel')}
            </button>
            <button
              type="button"
              data-testid="confirm-accept"
              onClick={() => settle(true)}
              className={`${BUTTON} bg-red-600 font-medium text-white hover:bg-red-700`}
            >
              {request?.confirmLabel}
            </button>
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
