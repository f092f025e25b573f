import type { ReactNode } from 'react';
import { useNavigationStore } from '../state/navigation-store';
import { InboxView } from '../views/inbox/InboxView';

/** The view the selection names, or nothing while that view is not built yet. */
export function useViewBody(): ReactNode | undefined {
  const selection = useNavigationStore((state) => state.selection);
  if (selection.type === 'nav' && selection.id === 'inbox') return <InboxView />;
  return undefined;
}
