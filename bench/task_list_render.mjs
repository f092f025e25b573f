#!/usr/bin/env node
// Renders a list of 10,000 tasks in the real pellix-desktop (Xvfb) and reports how long the
// Inbox takes from the click on its sidebar entry to the first painted rows, and how long a
// step of the arrow keys and a jump to the end take, as median and p99 over repeated runs.
// Usage: node bench/task_list_render.mjs [tasks] [runs]
// Needs a build (build/src/shell/pellix-desktop, build/bench/generate_vault, ui/dist) and the
// end-to-end test packages (tests/e2e/node_modules).

import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { App, Session, repoRoot, waitFor } from '../tests/e2e/harness.js';
import { report as printFigure } from './support/stats.mjs';

const taskCount = Number(process.argv[2] ?? 10000);
const runs = Number(process.argv[3] ?? 30);

// The end-to-end harness logs a line per file read; a benchmark runs the program as users do.
const USER_LOG_LEVEL = { PELLIX_LOG: 'info' };

const report = (what, values) => printFigure(what, values, { width: 44 });

const session = await Session.start();
let app;
try {
  const profile = session.newProfile();
  const vault = join(profile.home, 'big-vault');
  execFileSync(join(repoRoot, 'build/bench/generate_vault'), [vault, String(taskCount)]);
  // Every task into the Inbox, so the one list holds them all.
  const tasksDir = join(vault, 'tasks');
  for (const file of readdirSync(tasksDir)) {
    const path = join(tasksDir, file);
    writeFileSync(path, readFileSync(path, 'utf8').replace(/^status: .*$/m, 'status: inbox'));
  }
  session.writePreferences(profile, {
    tasksDir,
    projectsDir: join(vault, 'projects'),
    areasDir: join(vault, 'areas'),
  });
  app = new App(session, profile, USER_LOG_LEVEL);
  await app.start();
  const page = app.pages.main;
  await waitFor('the sidebar', () => page.$('[data-testid="nav-inbox"]'), 60000);
  await waitFor(
    'the tasks loaded',
    async () => (await app.invoke('main', 'list_tasks')).value.length === taskCount,
    60000,
  );

  const openInbox = () =>
    page.evaluate(
      () =>
        new Promise((resolve) => {
          const start = performance.now();
          document.querySelector('[data-testid="nav-inbox"]').click();
          const check = () => {
            if (document.querySelector('[data-testid="inbox-view"] [data-testid="task-row"]')) {
              // The rows are in the document; the next frame has painted them.
              requestAnimationFrame(() => resolve(performance.now() - start));
            } else requestAnimationFrame(check);
          };
          check();
        }),
    );
  const leaveInbox = () =>
    page.evaluate(
      () =>
        new Promise((resolve) => {
          document.querySelector('[data-testid="nav-today"]').click();
          // Today has lists of its own (overdue tasks), so the Inbox's going is what counts.
          const check = () =>
            document.querySelector('[data-testid="inbox-view"]')
              ? requestAnimationFrame(check)
              : resolve();
          check();
        }),
    );
  // Presses a key on the focused list and waits until the selection has moved and painted.
  const keyStep = (key) =>
    page.evaluate(
      (key) =>
        new Promise((resolve) => {
          const list = document.querySelector('[data-testid="task-list"]');
          const before = list.getAttribute('aria-activedescendant');
          const start = performance.now();
          list.dispatchEvent(
            new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }),
          );
          const check = () => {
            const now = list.getAttribute('aria-activedescendant');
            if (now !== before && document.getElementById(now)) {
              requestAnimationFrame(() => resolve(performance.now() - start));
            } else requestAnimationFrame(check);
          };
          check();
        }),
      key,
    );

  const firstRender = [];
  for (let i = 0; i < runs; i++) {
    firstRender.push(await openInbox());
    if (i < runs - 1) await leaveInbox();
  }
  const rowsInDocument = await page.$$eval('[data-testid="task-row"]', (rows) => rows.length);
  await page.focus('[data-testid="task-list"]');
  const steps = [];
  for (let i = 0; i < runs * 3; i++) steps.push(await keyStep('ArrowDown'));
  const jumps = [];
  for (let i = 0; i < runs; i++) jumps.push(await keyStep(i % 2 === 0 ? 'End' : 'Home'));

  console.log(`Inbox of ${taskCount} tasks; ${rowsInDocument} rows in the document`);
  report('click to first painted rows', firstRender);
  report('Arrow Down to painted selection', steps);
  report('End / Home jump to painted selection', jumps);
} finally {
  await app?.stop();
  await session.stop();
}
