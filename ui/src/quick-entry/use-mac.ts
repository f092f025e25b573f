import { useEffect, useState } from 'react';
import { os } from '../platform';

let cached: Promise<boolean> | null = null;

/** Whether the page runs on macOS, where the chords use Command instead of Control. */
export function useMac(): boolean {
  const [mac, setMac] = useState(false);
  useEffect(() => {
    cached ??= os.platform().then(
      (platform) => platform === 'macos',
      () => false,
    );
    let live = true;
    void cached.then((value) => live && setMac(value));
    return () => {
      live = false;
    };
  }, []);
  return mac;
}
