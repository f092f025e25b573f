import { useEffect } from 'react';
import { useStableCallback } from '../components/list/use-stable-callback';

/**
 * Calls back when the window gains or loses the keyboard focus. Focus moving between
 * elements of the page (into a picker's popup) is neither.
 */
export function useWindowFocus(onGained: () => void, onLost: () => void): void {
  const gained = useStableCallback(onGained);
  const lost = useStableCallback(onLost);
  useEffect(() => {
    // A window hidden while it had the focus may be shown again without a new focus
    // event in the page: its becoming visible counts as gaining the focus too.
    const shown = () => {
      if (document.visibilityState === 'visible') gained();
    };
    window.addEventListener('focus', gained);
    window.addEventListener('blur', lost);
    document.addEventListener('visibilitychange', shown);
    return () => {
      window.removeEventListener('focus', gained);
      window.removeEventListener('blur', lost);
      document.removeEventListener('visibilitychange', shown);
    };
  }, [gained, lost]);
}
