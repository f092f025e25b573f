#!/usr/bin/env node
// Types a query into quick search in the real pellix-desktop (Xvfb) over a vault of 10,000
// tasks and reports, per keystroke, the time from the key press until the results for the
// whole typed text are in the document (and painted one frame later), as median and p99.
// Each key waits for the previous one's results, so the figures are the cost of one
// keystroke; the field is cleared between rounds so every round searches from the start.
// Usage: node bench/quick_search.mjs [tasks] [rounds]
// Needs a build (build/src/shell/pellix-desktop, build/bench/generate_vault, ui/dist) and the
// end-to-end test packages (tests/e2e/node_modules).

import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { App, Session, repoRoot, waitFor } from '../tests/e2e/harness.js';
import { report as printFigure } from './support/stats.mjs';

const taskCount = Number(process.argv[2] ?? 10000);
const rounds = Number(process.argv[3] ?? 10);
// Words of the generated titles: the first letters match thousands of tasks, the last few.
const QUERIES = ['review', 'report', 'plan', 'call', 'invoice'];

const report = (what, values) => printFigure(what, values, { counted: 'keys' });

const session = await Session.start();
let app;
try {
  const profile = session.newProfile();
  const vault = join(profile.home, 'big-vault');
  execFileSync(join(repoRoot, 'build/bench/generate_vault'), [vault, String(taskCount)]);
  session.writePreferences(profile, {
    tasksDir: join(vault, 'tasks'),
    projectsDir: join(vault, 'projects'),
    areasDir: join(vault, 'areas'),
  });
  app = new App(session, profile);
  await app.start();
  const page = app.pages.main;
  await waitFor(
    'the tasks loaded',
    async () => (await app.invoke('main', 'list_tasks')).value.length === taskCount,
    120000,
  );
  await page.waitForSelector('[data-testid="nav-inbox"]', { timeout: 120000 });
  await page.evaluate(() => document.activeElement?.blur());
  await page.keyboard.down('Control');
  await page.keyboard.press('p');
  await page.keyboard.up('Control');
  const input = await page.waitForSelector('[data-testid="quick-search"] input', {
    visible: true,
    timeout: 60000,
  });

  await page.evaluate(() => {
    const state = { samples: [], pending: null };
    window.__search = state;
    const field = document.querySelector('[data-testid="quick-search"] input');
    field.addEventListener('keydown', (event) => (state.pending = event.timeStamp), true);
    new MutationObserver(() => {
      const start = state.pending;
      const list = document.querySelector('[data-results-for]');
      if (start === null || !list || list.dataset.resultsFor !== field.value) return;
      state.pending = null;
      const inDocument = performance.now() - start;
      requestAnimationFrame(() =>
        state.samples.push({ inDocument, painted: performance.now() - start }),
      );
    }).observe(document.querySelector('[data-testid="quick-search"]'), {
      subtree: true,
      childList: true,
      attributes: true,
      attributeFilter: ['data-results-for'],
    });
  });

  let timed = 0;
  for (let round = 0; round < rounds; round++) {
    for (const query of QUERIES) {
      for (const key of query) {
        await page.keyboard.press(key);
        timed += 1;
        await waitFor(
          `keystroke ${timed} answered`,
          () => page.evaluate((n) => window.__search.samples.length >= n, timed),
          30000,
          10,
        );
      }
      // Clearing is not timed: select all and delete, then wait for the empty field.
      await input.click({ clickCount: 3 });
      await page.keyboard.press('Backspace');
      await page.evaluate(() => (window.__search.pending = null));
      await waitFor('the field cleared', () =>
        page.evaluate(() => !document.querySelector('[data-results-for]')),
      );
    }
  }
  const samples = await page.evaluate(() => window.__search.samples);
  console.log(`Quick search over ${taskCount} tasks; ${samples.length} keystrokes`);
  report(
    'key press to results in the document',
    samples.map((s) => s.inDocument),
  );
  report(
    'key press to results painted',
    samples.map((s) => s.painted),
  );
} finally {
  await app?.stop();
  await session.stop();
}
