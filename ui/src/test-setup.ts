import '@testing-library/jest-dom/vitest';
import { configure } from '@testing-library/react';

// Waits for a condition (findBy*, waitFor) give up only after a long bound: on a loaded
// machine rendering can take far longer than the library's one second, and a passing
// condition returns at once however long the bound is.
configure({ asyncUtilTimeout: 30_000 });

// jsdom lays nothing out and has no ResizeObserver; components that re-measure on a resize
// get one that never reports.
globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
};
