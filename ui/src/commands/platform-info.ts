import { os, type OsPlatform } from '../platform';

function guessFromAgent(): OsPlatform {
  const agent = typeof navigator === 'undefined' ? '' : navigator.userAgent;
  if (/Mac OS X|Macintosh/.test(agent)) return 'macos';
  if (/Windows/.test(agent)) return 'windows';
  return 'linux';
}

let platform: OsPlatform = guessFromAgent();

/** The platform shortcuts are matched and shown for; the shell's answer once it came. */
export function currentPlatform(): OsPlatform {
  return platform;
}

/** Asks the shell once; the user agent's guess stays when it cannot answer. */
export async function loadPlatform(): Promise<OsPlatform> {
  platform = await os.platform().catch(() => platform);
  return platform;
}

/** For tests. */
export function setPlatform(value: OsPlatform): void {
  platform = value;
}
