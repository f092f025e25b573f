import { dirname, relative, resolve, sep } from 'node:path';

// Which top-level folders of src/ each folder may import from. The direction runs
// platform ← data ← state ← components ← commands ← views/frame/settings/quick-entry ← app;
// text, rules and system are leaves that every folder may use. "platform:type" allows only
// type imports. A folder may always import its own files. Files directly in src/ (the page
// entry points and the test set-up) may import anything.
const LEAVES = ['platform', 'system', 'text', 'rules'];
const BELOW_STATE = [...LEAVES, 'data'];
const BELOW_COMPONENTS = [...BELOW_STATE, 'state'];
const BELOW_COMMANDS = [...BELOW_COMPONENTS, 'components'];
const BELOW_SCREENS = [...BELOW_COMMANDS, 'commands'];
const SCREENS = ['views', 'frame', 'settings', 'quick-entry'];

export const ALLOWED_IMPORTS = {
  platform: [],
  system: ['platform:type'],
  text: ['platform', 'system'],
  rules: ['platform:type', 'text'],
  styles: [],
  data: BELOW_STATE,
  state: BELOW_COMPONENTS,
  components: BELOW_COMMANDS,
  commands: BELOW_SCREENS,
  ...Object.fromEntries(SCREENS.map((folder) => [folder, BELOW_SCREENS])),
  app: [...BELOW_SCREENS, ...SCREENS],
  // Helpers for tests only; no production file may import them.
  'test-support': BELOW_COMPONENTS,
};

const srcRoot = resolve(import.meta.dirname, '../src');
const isTestFile = (file) => /\.test\.tsx?$/.test(file);

/** The top-level folder of src/ that a path lies in, '' for files directly in src/, null outside. */
function folderOf(path) {
  const rel = relative(srcRoot, path);
  if (rel.startsWith('..') || rel === '') return null;
  const parts = rel.split(sep);
  // '../platform' names the folder (its index), not a file directly in src/.
  if (parts.length === 1 && !(parts[0] in ALLOWED_IMPORTS)) return '';
  return parts[0];
}

function isTypeOnly(node) {
  if (node.importKind === 'type' || node.exportKind === 'type') return true;
  const specifiers = node.specifiers ?? [];
  return (
    specifiers.length > 0 &&
    specifiers.every(
      (specifier) => specifier.importKind === 'type' || specifier.exportKind === 'type',
    )
  );
}

export const importDirection = {
  meta: {
    type: 'problem',
    docs: { description: 'Keeps the UI folders importing in one direction.' },
    schema: [],
    messages: {
      wrongDirection:
        'src/{{from}} may not import src/{{to}}: the direction is platform ← data ← state ← components ← commands ← views/frame/settings/quick-entry ← app (text, rules, system are leaves); see ui/README.md.',
      typeOnly: 'src/{{from}} may import only types from src/{{to}}.',
      testOnly: 'src/test-support is for tests only.',
      unknownFolder:
        'src/{{folder}} has no place in the import direction; add it to ui/eslint/import-direction.js and the README.',
    },
  },
  create(context) {
    const file = context.filename;
    const from = folderOf(file);
    if (from === null || from === '') return {};

    const check = (node, source) => {
      if (typeof source !== 'string' || !source.startsWith('.')) return;
      const to = folderOf(resolve(dirname(file), source));
      if (to === null || to === '' || to === from) return;
      if (to === 'test-support' && !isTestFile(file)) {
        context.report({ node, messageId: 'testOnly' });
        return;
      }
      const allowed = ALLOWED_IMPORTS[from];
      if (allowed.includes(to) || (isTestFile(file) && to === 'test-support')) return;
      if (allowed.includes(`${to}:type`)) {
        if (!isTypeOnly(node)) context.report({ node, messageId: 'typeOnly', data: { from, to } });
        return;
      }
      context.report({ node, messageId: 'wrongDirection', data: { from, to } });
    };

    return {
      Program(node) {
        if (!(from in ALLOWED_IMPORTS)) {
          context.report({ node, messageId: 'unknownFolder', data: { folder: from } });
        }
      },
      ImportDeclaration: (node) => from in ALLOWED_IMPORTS && check(node, node.source.value),
      ExportNamedDeclaration: (node) =>
        from in ALLOWED_IMPORTS && node.source && check(node, node.source.value),
      ExportAllDeclaration: (node) => from in ALLOWED_IMPORTS && check(node, node.source.value),
      ImportExpression: (node) =>
        from in ALLOWED_IMPORTS && node.source.type === 'Literal' && check(node, node.source.value),
    };
  },
};
