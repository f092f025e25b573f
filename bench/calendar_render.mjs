#!/usr/bin/env node
// Measures the date views over 10,000 tasks in the real program: the month grid's render
// from choosing Calendar until its cards are painted, This Week's board from choosing the
// kanban mode until its cards are painted, and a card dragged to another day of the month
// grid, from the pointer's release until the card shows on its new day.
// Usage: node bench/calendar_render.mjs [runs]   (build the program and ui/dist first;
// needs what the end-to-end tests need)

import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { App, Session, waitFor } from '../tests/e2e/harness.js';

const runs = Number(process.argv[2] ?? 10);
const TASKS = Number(process.env.BENCH_TASKS ?? 10_000);
const STATUSES = ['inbox', 'icebox', 'ready', 'in-progress', 'blocked', 'done', 'dropped'];

const pad = (n) => String(n).padStart(2, '0');
const dayText = (date) => `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;

/** Tasks scheduled over the year around today, a fifth of them with a due date too. */
function writeVault(root) {
  const dirs = {
    tasks: join(root, 'tasks'),
    projects: join(root, 'projects'),
    areas: join(root, 'areas'),
  };
  for (const dir of Object.values(dirs)) mkdirSync(dir, { recursive: true });
  writeFileSync(join(dirs.areas, 'bench.md'), '---\ntitle: Bench\n---\n');
  writeFileSync(
    join(dirs.projects, 'big-project.md'),
    '---\ntitle: Big Project\nstatus: in-progress\narea: "[[Bench]]"\n---\n',
  );
  const today = new Date();
  for (let i = 0; i < TASKS; i++) {
    const status = STATUSES[i % STATUSES.length];
    const offset = (i * 37) % 365 - 182;
    const day = new Date(today.getFullYear(), today.getMonth(), today.getDate() + offset);
    const due =
      i % 5 === 0
        ? `due: ${dayText(new Date(day.getFullYear(), day.getMonth(), day.getDate() + 2))}\n`
        : '';
    writeFileSync(
      join(dirs.tasks, `task-${String(i).padStart(5, '0')}.md`),
      `---\ntitle: Task number ${i} with a title long enough to wrap once\nstatus: ${status}\nscheduled: ${dayText(day)}\n${due}projects:\n  - "[[Big Project]]"\n---\n`,
    );
  }
  return dirs;
}

const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};

/** Clicks the element with `clickId`, then resolves after the second frame once `ready` matches. */
const timeUntil = (page, clickId, ready) =>
  page.evaluate(
    (clickId, ready) =>
      new Promise((resolve) => {
        const start = performance.now();
        const check = () => {
          if (document.querySelector(ready)) {
            requestAnimationFrame(() =>
              requestAnimationFrame(() => resolve(performance.now() - start)),
            );
          } else requestAnimationFrame(check);
        };
        document.querySelector(`[data-testid="${clickId}"]`).click();
        requestAnimationFrame(check);
      }),
    clickId,
    ready,
  );

const waitGone = (page, selector) =>
  waitFor(`${selector} gone`, () =>
    page.evaluate((selector) => !document.querySelector(selector), selector),
  );

const session = await Session.start();
const profile = session.newProfile();
const dirs = writeVault(join(profile.home, 'bench-vault'));
session.writePreferences(profile, {
  tasksDir: dirs.tasks,
  projectsDir: dirs.projects,
  areasDir: dirs.areas,
});
const app = new App(session, profile);
try {
  await app.start();
  const page = app.pages.main;
  await waitFor(
    'the vault loaded',
    () => page.evaluate(() => document.querySelector('[data-testid^="nav-project-"]') !== null),
    120_000,
  );

  // The month grid: from Inbox to Calendar, until the grid's cards are painted.
  const month = [];
  for (let run = 0; run < runs; run++) {
    await page.click('[data-testid="nav-inbox"]');
    await waitGone(page, '[data-testid="month-calendar"]');
    month.push(await timeUntil(page, 'nav-calendar', '[data-testid="month-day"] [data-testid="task-card"]'));
    console.error(`month grid run ${run + 1}: ${month.at(-1).toFixed(1)} ms`);
  }
  const monthCards = await page.$$eval('[data-testid="month-day"] [data-testid="task-card"]', (all) => all.length);

  // This Week's board: from the calendar mode to the kanban mode, until its cards are painted.
  await page.click('[data-testid="nav-this-week"]');
  await page.waitForSelector('[data-testid="view-mode-calendar"]');
  const board = [];
  for (let run = 0; run < runs; run++) {
    await page.click('[data-testid="view-mode-calendar"]');
    await waitGone(page, '[data-testid="board"]');
    board.push(await timeUntil(page, 'view-mode-kanban', '[data-testid="board"] [data-testid="task-card"]'));
    console.error(`week board run ${run + 1}: ${board.at(-1).toFixed(1)} ms`);
  }
  const columns = await page.$$eval('section[data-testid^="board-column-"]', (all) =>
    all.map((element) => element.getAttribute('aria-label')),
  );

  // A drag between two days of the grid: from the release until the card shows there.
  await page.click('[data-testid="nav-calendar"]');
  await page.waitForSelector('[data-testid="month-day"] [data-testid="task-card"]', { timeout: 120_000 });
  const drags = [];
  const cells = await page.$$eval('[data-testid="month-day"]:not([data-outside])', (all) =>
    all.map((cell) => cell.dataset.date),
  );
  for (let run = 0; run < runs; run++) {
    // Two neighbouring days of one row, both on screen.
    const [from, to] = run % 2 === 0 ? [cells[8], cells[9]] : [cells[9], cells[8]];
    const card = await page.$(`[data-testid="month-day"][data-date="${from}"] [data-testid="task-card"]`);
    await card.evaluate((element) =>
      element.closest('[data-testid="month-day"]').scrollIntoView({ block: 'start' }),
    );
    const title = await card.evaluate((element) => element.getAttribute('aria-label'));
    const start = await (await card.$('[data-testid="card-title"]')).boundingBox();
    const target = await (await page.$(`[data-testid="month-day"][data-date="${to}"]`)).boundingBox();
    await page.mouse.move(start.x + 20, start.y + start.height / 2);
    await page.mouse.down();
    await page.mouse.move(start.x + 32, start.y + start.height / 2 + 4, { steps: 3 });
    // Onto the target day's head, clear of its cards: the card goes to the day's end.
    await page.mouse.move(target.x + target.width / 2, target.y + 12, { steps: 8 });
    await waitFor('the drop day marked', () =>
      page.evaluate((to) => document.querySelector(`[data-date="${to}"][data-drop]`) !== null, to),
    );
    const landed = page.evaluate(
      (to, title) =>
        new Promise((resolve) => {
          let start = null;
          window.addEventListener('pointerup', () => (start = performance.now()), {
            capture: true,
            once: true,
          });
          const check = () => {
            const moved = [
              ...document.querySelectorAll(`[data-date="${to}"] [data-testid="task-card"]`),
            ].some((card) => card.getAttribute('aria-label') === title);
            if (start !== null && moved) {
              requestAnimationFrame(() => resolve(performance.now() - start));
            } else requestAnimationFrame(check);
          };
          requestAnimationFrame(check);
        }),
      to,
      title,
    );
    await page.mouse.up();
    drags.push(
      await Promise.race([
        landed,
        new Promise((_, reject) =>
          setTimeout(() => reject(new Error(`${title} never showed on ${to}`)), 120_000),
        ),
      ]),
    );
    console.error(`drag run ${run + 1}: ${drags.at(-1).toFixed(1)} ms`);
  }

  const ms = (value) => `${value.toFixed(1)} ms`;
  const line = (name, values) =>
    console.log(`${name} over ${values.length} runs: median ${ms(quantile(values, 0.5))}, p99 ${ms(quantile(values, 0.99))}`);
  console.log(`tasks: ${TASKS}; cards in the month grid: ${monthCards}; week board: ${columns.join(' | ')}`);
  line('month grid first paint', month);
  line('This Week board first paint', board);
  if (drags.length > 0) line('drag to another day, release to card on its new day', drags);
} finally {
  await app.stop();
  await session.stop();
}
