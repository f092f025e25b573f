// Measures the project board over 10,000 tasks in the real program: the time from choosing
// the kanban mode until the cards are painted, and the frame times while a long column
// scrolls. Usage: node bench/board_render/run.mjs [runs]   (build the program and ui/dist
// first; needs what the end-to-end tests need)

import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { App, Session, waitFor } from '../../tests/e2e/harness.js';

const runs = Number(process.argv[2] ?? 10);
const TASKS = Number(process.env.BENCH_TASKS ?? 10_000);
const STATUSES = ['inbox', 'icebox', 'ready', 'in-progress', 'blocked', 'done', 'dropped'];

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
  for (let i = 0; i < TASKS; i++) {
    const status = STATUSES[i % STATUSES.length];
    const due = i % 5 === 0 ? `due: 2025-0${1 + (i % 9)}-1${i % 10}\n` : '';
    writeFileSync(
      join(dirs.tasks, `task-${String(i).padStart(5, '0')}.md`),
      `---\ntitle: Task number ${i} with a title long enough to wrap once\nstatus: ${status}\nprojects:\n  - "[[Big Project]]"\n${due}---\n`,
    );
  }
  return dirs;
}

const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};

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
  const entry = await waitFor(
    'the project in the sidebar',
    async () => {
      const handle = await page.evaluateHandle(
        () =>
          [...document.querySelectorAll('[data-testid^="nav-project-"]')].find(
            (element) => element.textContent.trim() === 'Big Project',
          ) ?? null,
      );
      return (await handle.jsonValue()) === null ? null : handle;
    },
    120_000,
  );
  await entry.click();

  // From the click on the kanban mode to the second frame after the first card shows.
  const openBoard = () =>
    page.evaluate(
      () =>
        new Promise((resolve) => {
          const start = performance.now();
          const check = () => {
            if (document.querySelector('[data-testid="task-card"]')) {
              requestAnimationFrame(() =>
                requestAnimationFrame(() => resolve(performance.now() - start)),
              );
            } else requestAnimationFrame(check);
          };
          document.querySelector('[data-testid="view-mode-kanban"]').click();
          requestAnimationFrame(check);
        }),
    );
  const closeBoard = () =>
    page.evaluate(
      () =>
        new Promise((resolve) => {
          document.querySelector('[data-testid="view-mode-list"]').click();
          const check = () =>
            document.querySelector('[data-testid="board"]')
              ? requestAnimationFrame(check)
              : resolve();
          requestAnimationFrame(check);
        }),
    );

  const firstPaint = [];
  for (let run = 0; run < runs; run++) {
    await closeBoard();
    firstPaint.push(await openBoard());
    console.error(`run ${run + 1}: ${firstPaint.at(-1).toFixed(1)} ms`);
  }
  const counts = await page.$$eval('section[data-testid^="board-column-"]', (all) =>
    all.map((element) => element.getAttribute('aria-label')),
  );
  const cardsInPage = await page.$$eval('[data-testid="task-card"]', (all) => all.length);

  // Scroll the "ready" column through 200 frames and time each frame.
  const frames = await page.evaluate(
    () =>
      new Promise((resolve) => {
        const column = document.querySelector('section[data-testid="board-column-ready"]');
        const scroller = [...column.querySelectorAll('div')].find(
          (element) => getComputedStyle(element).overflowY === 'auto',
        );
        const times = [];
        let last = performance.now();
        let frame = 0;
        const step = () => {
          const now = performance.now();
          times.push(now - last);
          last = now;
          scroller.scrollTop += 240;
          if (++frame < 200) requestAnimationFrame(step);
          else resolve(times.slice(1));
        };
        requestAnimationFrame(step);
      }),
  );

  const ms = (value) => `${value.toFixed(1)} ms`;
  console.log(`columns: ${counts.join(' | ')}`);
  console.log(`cards in the page: ${cardsInPage} of ${TASKS}`);
  console.log(
    `board first paint over ${runs} runs: median ${ms(quantile(firstPaint, 0.5))}, p99 ${ms(quantile(firstPaint, 0.99))}`,
  );
  console.log(
    `frame time while scrolling a column: median ${ms(quantile(frames, 0.5))}, p99 ${ms(quantile(frames, 0.99))}`,
  );
} finally {
  await app.stop();
  await session.stop();
}
