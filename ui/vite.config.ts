import { availableParallelism } from 'node:os';
import { resolve } from 'node:path';
import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';

// The shell's web engine is Qt 6.4's Chromium 102: CSS is lowered for it at build time.
const CHROMIUM_102 = { chrome: 102 << 16 };

// Pages are served by the shell from a custom scheme, so every asset path is relative.
export default defineConfig({
  base: './',
  plugins: [react(), tailwindcss()],
  server: { port: 1420, strictPort: true },
  css: { transformer: 'lightningcss', lightningcss: { targets: CHROMIUM_102 } },
  build: {
    cssTarget: 'chrome102',
    cssMinify: 'lightningcss',
    outDir: 'dist',
    emptyOutDir: true,
    rollupOptions: {
      input: {
        main: resolve(import.meta.dirname, 'index.html'),
        quickPane: resolve(import.meta.dirname, 'quick-pane.html'),
      },
    },
  },
  test: {
    // A test's time limit only catches a hang; a loaded machine must not fail a slow pass.
    testTimeout: 60_000,
    // Vitest leaves one processor to itself by default, which on a two-core machine means one
    // worker: most of a file's time is its own jsdom being set up, which two workers overlap.
    maxWorkers: Math.max(2, availableParallelism()),
    projects: [
      {
        extends: true,
        test: {
          name: 'default',
          environment: 'jsdom',
          globals: true,
          setupFiles: ['./src/test-setup.ts'],
          include: ['src/**/*.test.{ts,tsx}', 'eslint/**/*.test.ts'],
        },
      },
      {
        // Run again by `npm test` under time zones far east and far west of UTC.
        extends: true,
        test: {
          name: 'dates',
          environment: 'jsdom',
          globals: true,
          setupFiles: ['./src/test-setup.ts'],
          include: [
            'src/text/dates.test.ts',
            'src/rules/dates.test.ts',
            'src/rules/calendar-days.test.ts',
            'src/rules/occurrence-days.test.ts',
            'src/components/date-picker/*.test.{ts,tsx}',
            'src/views/today/*.test.ts',
          ],
        },
      },
    ],
  },
});
