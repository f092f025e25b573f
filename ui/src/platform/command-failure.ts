/**
 * A command answered with an error value. `value` is that value as the shell sent it:
 * a typed error object with a `type` key, or a message string.
 */
export class CommandFailure extends Error {
  readonly value: unknown;

  constructor(command: string, value: unknown) {
    super(`${command}: ${describeErrorValue(value)}`);
    this.name = 'CommandFailure';
    this.value = value;
  }
}

/** The call could not be made at all (no bridge, broken connection). */
export class BridgeUnavailableError extends Error {
  constructor(reason: string) {
    super(`Pellix bridge unavailable: ${reason}`);
    this.name = 'BridgeUnavailableError';
  }
}

function describeErrorValue(value: unknown): string {
  if (typeof value === 'string') return value;
  try {
    return JSON.stringify(value);
  } catch {
    return String(value);
  }
}
