#!/usr/bin/env node
// Keeps the core's folders including in one direction, as ui/eslint/import-direction.js does
// for the UI: the root's headers (log, platform) ← fs ← vault and shortcuts ← services ←
// commands ← app. A folder's win/ twin counts as the folder. A folder may always include its
// own files, and the core never includes a Qt header (it has no GUI dependency).
// Usage: core-include-direction.mjs [core folder]; prints each wrong include and exits 1.
import { readdirSync, readFileSync } from 'node:fs';
import { join, relative, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const ROOT = '.';
export const ALLOWED_INCLUDES = {
  [ROOT]: [],
  fs: [ROOT],
  shortcuts: [ROOT, 'fs'],
  vault: [ROOT, 'fs'],
  services: [ROOT, 'fs', 'shortcuts', 'vault'],
  commands: [ROOT, 'fs', 'shortcuts', 'vault', 'services'],
  app: [ROOT, 'fs', 'shortcuts', 'vault', 'services', 'commands'],
};

/** The layer of a path relative to the core folder: its first folder, or ROOT for a file at the top. */
export function layerOf(path) {
  const parts = path.split(/[\\/]/);
  return parts.length === 1 ? ROOT : parts[0];
}

function* sourceFiles(folder) {
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) yield* sourceFiles(path);
    else if (/\.(cpp|h)$/.test(entry.name)) yield path;
  }
}

/** The wrong includes under a core folder, each as "file:line: message". */
export function wrongIncludes(coreDir) {
  const problems = [];
  for (const file of sourceFiles(coreDir)) {
    const name = relative(coreDir, file).split(sep).join('/');
    const from = layerOf(name);
    const lines = readFileSync(file, 'utf8').split('\n');
    lines.forEach((line, index) => {
      const where = `${name}:${index + 1}`;
      const quoted = /^\s*#\s*include\s+"([^"]+)"/.exec(line);
      const angled = /^\s*#\s*include\s+<(Q[A-Za-z]*)[/>]/.exec(line);
      if (angled) problems.push(`${where}: the core includes no Qt header (<${angled[1]}>)`);
      if (!quoted) return;
      const to = layerOf(quoted[1]);
      if (!(from in ALLOWED_INCLUDES)) {
        problems.push(`${where}: ${from}/ has no place in the include direction; add it to tests/structure/core-include-direction.mjs`);
      } else if (to !== from && !ALLOWED_INCLUDES[from].includes(to)) {
        problems.push(`${where}: ${from}/ may not include ${quoted[1]} (${from} may include ${ALLOWED_INCLUDES[from].join(', ') || 'only its own files'})`);
      }
    });
  }
  return problems;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const coreDir = process.argv[2] ?? join(import.meta.dirname, '../../src/core');
  const problems = wrongIncludes(coreDir);
  for (const problem of problems) console.error(problem);
  process.exit(problems.length === 0 ? 0 : 1);
}
