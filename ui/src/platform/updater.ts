import { invoke } from './bridge';

/** A newer release the update endpoint offers. */
export interface UpdateInfo {
  version: string;
  currentVersion: string;
  notes: string;
  date: string;
}

/** The shell's updater: the endpoint and signing key are the build's. */
export const updater = {
  /** Resolves with the newer release, or null when this version is the latest. */
  check: () => invoke<UpdateInfo | null>('plugin:updater|check'),
  /**
   * Downloads the release the last check found, verifies its signature and installs it;
   * progress arrives as `updater://progress` events. Rejects with the reason when anything
   * fails (nothing is installed when the signature does not verify).
   */
  downloadAndInstall: () => invoke<null>('plugin:updater|download_and_install'),
};
