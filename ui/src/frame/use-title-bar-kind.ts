import { useEffect, useState } from 'react';
import { titleBarKind, type TitleBarKind } from './platform-kind';

export function useTitleBarKind(): TitleBarKind | null {
  const [kind, setKind] = useState<TitleBarKind | null>(null);
  useEffect(() => {
    let live = true;
    void titleBarKind().then((value) => {
      if (live) setKind(value);
    });
    return () => {
      live = false;
    };
  }, []);
  return kind;
}
