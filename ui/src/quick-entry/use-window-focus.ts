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
    window.addEventListener('focus', gained);
    window.addEventListener('blur', lost);
    return () => {
      window.removeEventListener('focus', gained);
      window.removeEventListener('blur', lost);
    };
  }, [gained, lost]);
}
