import { os } from '../platform';

/** Which title bar to draw; Linux draws the Windows bar (its window is frameless too). */
export type TitleBarKind = 'windows' | 'macos';

let cached: Promise<TitleBarKind> | null = null;

/** Read once from the shell. When it cannot be read the window counts as macOS. */
export function titleBarKind(): Promise<TitleBarKind> {
  cached ??= os.platform().then(
    (platform) => (platform === 'macos' ? 'macos' : 'windows'),
    () => 'macos' as const,
  );
  return cached;
}
