/**
 * The text shown for an error a command reported. Vault errors are objects with a `type`;
 * the shell's own rejections (unknown command, malformed arguments) are plain strings
 * and are shown as they are.
 */
export function formatCommandError(error: unknown): string {
  if (typeof error === 'string') return error;
  if (typeof error !== 'object' || error === null) return UNKNOWN;
  const record = error as Record<string, unknown>;
  const field = (name: string) => String(record[name] ?? '');
  switch (record['type']) {
    case 'notConfigured':
      return 'Vault not configured. Please set up your task directories in preferences.';
    case 'fileNotFound':
      return `File not found: ${field('path')}`;
    case 'entityNotFound':
      return `${field('entity_type')} not found: ${field('id')}`;
    case 'readError':
      return `Failed to read file: ${field('message')}`;
    case 'writeError':
      return `Failed to write file: ${field('message')}`;
    case 'parseError':
      return `Failed to parse file: ${field('message')}`;
    case 'validationError':
      return `Validation error (${field('field')}): ${field('message')}`;
    case 'conflict':
      return `Changed on disk meanwhile: ${field('path')}`;
    case 'watcherError':
      return `File watcher error: ${field('message')}`;
    case 'internal':
      return `Internal error: ${field('message')}`;
    case 'notFound':
      return 'The change is no longer kept';
    case 'unsupported':
      return `Cannot be put back here: ${field('path')}`;
    default:
      return UNKNOWN;
  }
}

const UNKNOWN = 'Unknown error occurred';
