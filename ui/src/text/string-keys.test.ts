import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { describe, expect, it } from 'vitest';
import { stringsEn } from './strings-en';

// Reads the UI's sources for the string-table keys they ask for. A key that the table lacks
// shows on screen as the raw key, and nothing else would notice.

const sourceRoot = join(import.meta.dirname, '..');

function sourceFiles(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return entry.name === 'test-support' ? [] : sourceFiles(path);
    return /\.tsx?$/.test(entry.name) && !/\.test\.tsx?$/.test(entry.name) ? [path] : [];
  });
}

const keys = Object.keys(stringsEn);
// A plural key such as "attention.entry" is stored as "attention.entry_one", "_other", ...
const known = new Set(
  keys.flatMap((key) => [key, key.replace(/_(zero|one|two|few|many|other)$/, '')]),
);
const namespaces = new Set(keys.map((key) => key.slice(0, key.indexOf('.'))));

const KEY_LITERAL = /(['"])([a-z][A-Za-z0-9]*(?:\.[A-Za-z0-9_]+)+)\1/g;
// A key built from a template such as `view.mode.${mode}`: at least one key must fit it.
const KEY_TEMPLATE = /`([a-z][A-Za-z0-9]*\.[^`]*\$\{[^`]*)`/g;

const escapeRegExp = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

function templatePattern(template: string): RegExp {
  const parts = template.split(/\$\{[^}]*\}/).map(escapeRegExp);
  return new RegExp(`^${parts.join('[A-Za-z0-9_]+')}$`);
}

/** Keys and key templates in a table namespace that no table key answers, with their file. */
function scan(): { asked: number; missing: string[] } {
  let asked = 0;
  const missing: string[] = [];
  for (const file of sourceFiles(sourceRoot)) {
    const text = readFileSync(file, 'utf8');
    const name = relative(sourceRoot, file);
    for (const [, , key] of text.matchAll(KEY_LITERAL)) {
      if (!namespaces.has(key!.split('.')[0]!)) continue;
      asked += 1;
      if (!known.has(key!)) missing.push(`${name}: ${key}`);
    }
    for (const [, template] of text.matchAll(KEY_TEMPLATE)) {
      if (!namespaces.has(template!.split('.')[0]!)) continue;
      asked += 1;
      const pattern = templatePattern(template!);
      if (![...known].some((key) => pattern.test(key))) missing.push(`${name}: \`${template}\``);
    }
  }
  return { asked, missing };
}

describe('the English string table', () => {
  it('holds every key the UI asks for', () => {
    const { asked, missing } = scan();
    expect(missing).toEqual([]);
    // The scan did read the sources: they ask for hundreds of keys.
    expect(asked).toBeGreaterThan(300);
  });
});
