/** How long after the UI's own write a `vault-changed` counts as its echo. */
export const OWN_WRITE_ECHO_MS = 500;

let lastOwnWriteAt = 0;

/** Stamps the marker; called just before a write is sent and again when it answers. */
export function markOwnWrite(now: number = Date.now()): void {
  lastOwnWriteAt = now;
}

export function isJustAfterOwnWrite(now: number = Date.now()): boolean {
  return now - lastOwnWriteAt < OWN_WRITE_ECHO_MS;
}

/** For tests: forget every earlier write. */
export function resetOwnWriteMarker(): void {
  lastOwnWriteAt = 0;
}
