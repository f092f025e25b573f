import js from '@eslint/js';
import globals from 'globals';
import reactHooks from 'eslint-plugin-react-hooks';
import reactRefresh from 'eslint-plugin-react-refresh';
import tseslint from 'typescript-eslint';
import { importDirection } from './eslint/import-direction.js';

// Only src/platform/ speaks to the Qt bridge; everything else goes through its functions.
const bridgeGlobals = [
  { name: 'qt', message: 'Only src/platform/ may touch the Qt bridge.' },
  { name: 'QWebChannel', message: 'Only src/platform/ may touch the Qt bridge.' },
];
const bridgeProperties = ['window', 'globalThis', 'self'].flatMap((object) =>
  ['qt', 'QWebChannel'].map((property) => ({
    object,
    property,
    message: 'Only src/platform/ may touch the Qt bridge.',
  })),
);
// Only the stores read and write local storage.
const storageGlobals = [
  { name: 'localStorage', message: 'Only the persisted stores may touch local storage.' },
];
const storageProperties = ['window', 'globalThis'].map((object) => ({
  object,
  property: 'localStorage',
  message: 'Only the persisted stores may touch local storage.',
}));
const storageOwners = ['src/state/persisted-storage.ts', 'src/text/theme-storage.ts'];

export default tseslint.config(
  { ignores: ['dist', 'node_modules'] },
  {
    extends: [js.configs.recommended, ...tseslint.configs.recommended],
    files: ['**/*.{ts,tsx,js}'],
    languageOptions: { ecmaVersion: 2022, globals: { ...globals.browser, ...globals.node } },
    plugins: {
      'react-hooks': reactHooks,
      'react-refresh': reactRefresh,
      pellix: { rules: { 'import-direction': importDirection } },
    },
    rules: {
      'pellix/import-direction': 'error',
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
      'react-refresh/only-export-components': ['error', { allowConstantExport: true }],
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_' }],
      'no-restricted-globals': ['error', ...bridgeGlobals, ...storageGlobals],
      'no-restricted-properties': ['error', ...bridgeProperties, ...storageProperties],
    },
  },
  {
    // Visible text comes from the string table, never from literals in markup.
    files: ['src/**/*.tsx'],
    ignores: ['src/**/*.test.tsx'],
    rules: {
      'no-restricted-syntax': [
        'error',
        {
          selector: 'JSXText[value=/[A-Za-z]/]',
          message: 'Visible text comes from the string table (src/text/).',
        },
      ],
    },
  },
  {
    files: storageOwners,
    rules: {
      'no-restricted-globals': ['error', ...bridgeGlobals],
      'no-restricted-properties': ['error', ...bridgeProperties],
    },
  },
  {
    files: ['src/**/*.test.{ts,tsx}', 'src/test-setup.ts'],
    rules: {
      'no-restricted-globals': ['error', ...bridgeGlobals],
      'no-restricted-properties': ['error', ...bridgeProperties],
    },
  },
  {
    // One write path: only src/data/ marks the page's own writes and edits the cache for them.
    // And one way to the text: react-i18next's hook is costly to mount by the hundred.
    files: ['src/**/*.{ts,tsx}'],
    ignores: ['src/data/**', 'src/**/*.test.{ts,tsx}'],
    rules: {
      'no-restricted-imports': [
        'error',
        {
          patterns: [
            {
              group: ['**/data/recent-write', '**/data/cache-operations'],
              message: 'Writes go through src/data/ (write-steps.ts, the write modules).',
            },
          ],
          paths: [
            {
              name: 'react-i18next',
              importNames: ['useTranslation'],
              message: 'Components read the text through useText (src/text/use-text.ts).',
            },
          ],
        },
      ],
    },
  },
  {
    // Last, so that it also wins over the test-file block.
    files: ['src/platform/**'],
    rules: {
      'no-restricted-globals': ['error', ...storageGlobals],
      'no-restricted-properties': ['error', ...storageProperties],
    },
  },
);
