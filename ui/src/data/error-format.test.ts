import { describe, expect, it } from 'vitest';
import { formatCommandError } from './error-format';

describe('formatCommandError', () => {
  it.each([
    [
      { type: 'notConfigured', message: 'x' },
      'Vault not configured. Please set up your task directories in preferences.',
    ],
    [{ type: 'fileNotFound', path: '/v/a.md' }, 'File not found: /v/a.md'],
    [{ type: 'entityNotFound', entity_type: 'Project', id: 'ab12' }, 'Project not found: ab12'],
    [{ type: 'readError', path: '/a', message: 'denied' }, 'Failed to read file: denied'],
    [{ type: 'writeError', path: '/a', message: 'full' }, 'Failed to write file: full'],
    [{ type: 'parseError', path: '/a', message: 'bad' }, 'Failed to parse file: bad'],
    [
      { type: 'validationError', field: 'entity_type', message: 'Unknown entity type: x' },
      'Validation error (entity_type): Unknown entity type: x',
    ],
    [{ type: 'watcherError', message: 'limit' }, 'File watcher error: limit'],
    [{ type: 'conflict', path: '/a.md', message: 'x' }, 'Changed on disk meanwhile: /a.md'],
    [{ type: 'internal', message: 'yaml' }, 'Internal error: yaml'],
    [{ type: 'IoError', message: 'x' }, 'Unknown error occurred'],
    [{}, 'Unknown error occurred'],
    [null, 'Unknown error occurred'],
    [42, 'Unknown error occurred'],
    // The shell's own rejections are plain strings and say what went wrong.
    ['unknown command: foo', 'unknown command: foo'],
  ])('%j gives %s', (error, text) => {
    expect(formatCommandError(error)).toBe(text);
  });
});
