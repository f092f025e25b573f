import { Inbox } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { MainHeader } from './MainHeader';

/** The header of the selected view above its body; the views fill the body later. */
export function MainView() {
  const { t } = useTranslation();
  return (
    <div className="flex h-full min-w-0 flex-col bg-app">
      <MainHeader />
      <div
        data-testid="main-body"
        className="flex flex-1 items-center justify-center overflow-auto"
      >
        <div className="flex flex-col items-center gap-2 text-faint">
          <Inbox size={28} strokeWidth={1.25} />
          <p className="text-[13px]">{t('view.emptyBody')}</p>
        </div>
      </div>
    </div>
  );
}
