#!/usr/bin/env node
// Types into the detail panel's title field in the real pellix-desktop (Xvfb) over a vault
// of 10,000 tasks and reports, per keystroke, the time from the key press until the task's
// row in the Inbox shows the new title (in the document, and painted one frame later), as
// median and p99. Each key waits for the previous one to land, so the figures are the cost
// of one keystroke on a large vault.
// Usage: node bench/title_typing.mjs [tasks] [keystrokes]
// Needs a build (build/src/shell/pellix-desktop, build/bench/generate_vault, ui/dist) and the
// end-to-end test packages (tests/e2e/node_modules).

import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { App, Session, repoRoot, waitFor } from '../tests/e2e/harness.js';
import { report as printFigure } from './support/stats.mjs';

const taskCount = Number(process.argv[2] ?? 10000);
const keystrokes = Number(process.argv[3] ?? 200);
// Letters only: a trailing space shows in the row only with the next letter (titles show
// trimmed), so it could not be timed on its own.
const TEXT = 'andthenthequickbrownfoxjumpsoverthelazydog';

// The end-to-end harness logs a line per file read; a benchmark runs the program as users do.
const USER_LOG_LEVEL = { PELLIX_LOG: 'info' };

const report = (what, values) => printFigure(what, values, { counted: 'keys' });

const session = await Session.start();
let app;
try {
  const profile = session.newProfile();
  const vault = join(profile.home, 'big-vault');
  execFileSync(join(repoRoot, 'build/bench/generate_vault'), [vault, String(taskCount)]);
  // Every task into the Inbox: the list around the typed row is as long as it gets.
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
  const phase = (what) => console.error(`${new Date().toISOString().slice(11, 19)} ${what}`);
  phase('vault written');
  app = new App(session, profile, USER_LOG_LEVEL);
  await app.start();
  phase('program started');
  const page = app.pages.main;
  await waitFor(
    'the tasks loaded',
    async () => (await app.invoke('main', 'list_tasks')).value.length === taskCount,
    120000,
  );
  phase('tasks loaded');
  await page.click('[data-testid="nav-inbox"]');
  const row = await page.waitForSelector('[data-testid="task-row"]', { timeout: 120000 });
  const taskId = await row.evaluate((element) => element.dataset.taskId);
  await row.click();
  const field = await page.waitForSelector('[data-testid="detail-title"]', { timeout: 60000 });
  await field.click();
  await page.keyboard.press('End');
  phase('title field focused');

  await page.evaluate((taskId) => {
    const state = { samples: [], pending: null };
    window.__typing = state;
    const title = document.querySelector('[data-testid="detail-title"]');
    title.addEventListener('keydown', (event) => (state.pending = event.timeStamp), true);
    const rowTitle = () =>
      document.querySelector(`[data-task-id="${taskId}"] [data-testid="row-title"]`)?.textContent;
    new MutationObserver(() => {
      const start = state.pending;
      if (start === null || rowTitle() !== title.value.trim()) return;
      state.pending = null;
      const inDocument = performance.now() - start;
      requestAnimationFrame(() =>
        state.samples.push({ inDocument, painted: performance.now() - start }),
      );
    }).observe(document.querySelector('[data-testid="task-list"]'), {
      subtree: true,
      childList: true,
      characterData: true,
    });
  }, taskId);

  let timed = 0;
  for (let i = 0; timed < keystrokes; i++) {
    const key = TEXT[i % TEXT.length];
    await page.keyboard.press(key);
    timed += 1;
    await waitFor(
      `keystroke ${timed} in the row`,
      () => page.evaluate((n) => window.__typing.samples.length >= n, timed),
      30000,
      10,
    );
    if (timed % 10 === 0) phase(`${timed} keystrokes`);
  }
  const samples = await page.evaluate(() => window.__typing.samples);
  // The file follows the field: the last title reaches the disk.
  const typed = await page.$eval('[data-testid="detail-title"]', (element) => element.value);
  console.log(`Inbox of ${taskCount} tasks; ${keystrokes} keystrokes in the title field`);
  report(
    'key press to the row in the document',
    samples.map((s) => s.inDocument),
  );
  report(
    'key press to the row painted',
    samples.map((s) => s.painted),
  );
  const file = await waitFor('the typed title on disk', async () => {
    const path = (await app.invoke('main', 'list_tasks')).value.find((t) => t.id === taskId)?.path;
    return path && readFileSync(path, 'utf8').includes(`title: ${typed}`) ? path : null;
  });
  console.log(`title on disk after the last key: ${file}`);
} finally {
  await app?.stop();
  await session.stop();
}
