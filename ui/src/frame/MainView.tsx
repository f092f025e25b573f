import { Inbox } from 'lucide-react';
import type { ReactNode } from 'react';
import { useText } from '../text/use-text';
import { MainHeader } from './MainHeader';

/** The header of the selected view above its body (a placeholder when none is given). */
export function MainView({ body }: { body?: ReactNode }) {
  return (
    <div className="flex h-full min-w-0 flex-col bg-app">
      <MainHeader />
      <div data-testid="main-body" className="flex min-h-0 flex-1 overflow-auto">
        {body ?? <EmptyBody />}
      </div>
    </div>
  );
}

function EmptyBody() {
  const t = useText();
  return (
    <div className="flex flex-1 flex-col items-center justify-center gap-2 text-faint">
      <Inbox size={28} strokeWidth={1.25} />
      <p className="text-[13px]">{t('view.emptyBody')}</p>
    </div>
  );
}
