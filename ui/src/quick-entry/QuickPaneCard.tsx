import { Plus } from 'lucide-react';
import { useTranslation } from 'react-i18next';

/** The quick entry window's card; the entry form fills it later. */
export function QuickPaneCard() {
  const { t } = useTranslation();
  return (
    <div className="flex h-full items-start justify-center p-6">
      <div
        data-testid="quick-pane-card"
        className="w-full max-w-xl rounded-xl border border-line bg-app p-4 shadow-[var(--shadow)]"
      >
        <div className="mb-3 text-[11px] font-semibold tracking-wide text-faint uppercase">
          {t('quickPane.title')}
        </div>
        <div className="flex items-center gap-2 rounded-lg border border-line bg-subtle px-3 py-2.5 text-muted">
          <Plus size={15} strokeWidth={1.75} />
          <span className="text-[14px]">{t('quickPane.placeholder')}</span>
        </div>
      </div>
    </div>
  );
}
