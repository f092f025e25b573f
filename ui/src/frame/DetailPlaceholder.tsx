import { PanelRight } from 'lucide-react';
import { useText } from '../text/use-text';

/** What the right panel shows until the task detail view exists. */
export function DetailPlaceholder() {
  const t = useText();
  return (
    <div className="flex h-full flex-col items-center justify-center gap-1.5 bg-subtle px-6 text-center">
      <PanelRight size={22} strokeWidth={1.25} className="text-faint" />
      <p className="text-[13px] font-medium text-muted">{t('view.taskDetail.empty')}</p>
      <p className="text-xs text-faint">{t('view.taskDetail.hint')}</p>
    </div>
  );
}
