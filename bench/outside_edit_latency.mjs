#!/usr/bin/env node
// Drives the real pellix-desktop (Xvfb) on a generated vault of 10,000 tasks and reports:
// - cold start: launch until the Today view has painted its first task row, and where that
//   time goes (the program's log lines and the page's own timings, median of each mark);
// - outside edit: another program rewrites a task file, until the row on screen shows the
//   new title (watcher quiet period, re-read, event, page update and paint), median and p99;
// - the proportional memory (PSS) of the program's whole process tree at rest, with the
//   Inbox showing every task, in a launch where the benchmark calls nothing from the page.
// Usage: node bench/outside_edit_latency.mjs [tasks|sample] [edits] [starts]
// Needs a build (build/src/shell/pellix-desktop, build/bench/generate_vault, ui/dist) and the
// end-to-end test packages (tests/e2e/node_modules).

import { execFileSync } from 'node:child_process';
import { cpSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { App, Session, repoRoot, sleep, waitFor } from '../tests/e2e/harness.js';
import { percentile, report as printFigure } from './support/stats.mjs';

// `sample` for a copy of examples/vault as it stands, else a generated vault of that many tasks.
const sample = process.argv[2] === 'sample';
const taskCount = sample ? 0 : Number(process.argv[2] ?? 10000);
const edits = Number(process.argv[3] ?? 30);
const starts = Number(process.argv[4] ?? 3);

// The end-to-end harness logs a line per file read; a benchmark runs the program as users do.
const USER_LOG_LEVEL = { PELLIX_LOG: 'info' };

const report = (what, values, unit = 'ms') => printFigure(what, values, { unit });

// The process and every descendant (the web engine's processes), by /proc.
function processTree(pid) {
  const all = [pid];
  for (let i = 0; i < all.length; i++) {
    for (const thread of readdirSync(`/proc/${all[i]}/task`)) {
      const children = readFileSync(`/proc/${all[i]}/task/${thread}/children`, 'utf8');
      all.push(...children.split(' ').filter(Boolean).map(Number));
    }
  }
  return all;
}

// Proportional set size: shared pages are divided among the processes that map them. The
// total, and the share of each kind of process (the program, the web engine's renderers and
// zygotes), in KiB.
function treePss(pid) {
  const kinds = {};
  let total = 0;
  for (const member of processTree(pid)) {
    try {
      const rollup = readFileSync(`/proc/${member}/smaps_rollup`, 'utf8');
      const pss = Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
      // The web engine's processes rewrite their command line into one string.
      const type = readFileSync(`/proc/${member}/cmdline`, 'utf8')
        .split(/[\0 ]/)
        .find((arg) => arg.startsWith('--type='));
      const kind = member === pid ? 'program' : (type?.slice('--type='.length) ?? 'other');
      kinds[kind] = (kinds[kind] ?? 0) + pss;
      total += pss;
    } catch {
      // Gone in the meantime.
    }
  }
  return { total, kinds };
}

function generate(profile) {
  if (sample) {
    const vault = join(profile.home, 'sample-vault');
    cpSync(join(repoRoot, 'examples/vault'), vault, { recursive: true });
    return {
      tasksDir: join(vault, 'tasks'),
      projectsDir: join(vault, 'projects'),
      areasDir: join(vault, 'areas'),
    };
  }
  const vault = join(profile.home, 'big-vault');
  execFileSync(join(repoRoot, 'build/bench/generate_vault'), [vault, String(taskCount)]);
  // Every task into the Inbox, so the edited rows are on screen there; a few are scheduled
  // for today, so the Today view at start-up has rows to paint.
  const tasksDir = join(vault, 'tasks');
  const today = new Date().toLocaleDateString('en-CA');
  readdirSync(tasksDir)
    .sort()
    .forEach((file, index) => {
      const path = join(tasksDir, file);
      let text = readFileSync(path, 'utf8').replace(/^status: .*$/m, 'status: inbox');
      if (index < 20) {
        text = text
          .replace(/^scheduled: .*\n/m, '')
          .replace(/^---\n/, `---\nscheduled: ${today}\n`);
      }
      writeFileSync(path, text);
    });
  return {
    tasksDir,
    projectsDir: join(vault, 'projects'),
    areasDir: join(vault, 'areas'),
  };
}

// The time of the first log line that includes `text`, by the log's own clock (UTC, ms).
function loggedAt(log, text) {
  const line = log.split('\n').find((entry) => entry.includes(text));
  const stamp = line && /^\[([^\]]+Z)\]/.exec(line)?.[1];
  return stamp ? Date.parse(stamp) : NaN;
}

// Launch until the first task row of the start view is in the document and painted. The
// benchmark attaches to the main page as soon as the web engine has it and leaves a watcher in
// the document before its rows exist; the watcher dates, by the page's own clock, the frame
// after the one that first held a row (a run whose rows were there before the watcher counts
// as late and is reported). The marks say where the time went, each from the launch: the
// program's set-up begins, the vault scan starts and ends, the web engine starts the page,
// the page's scripts have run, the task list is read and parsed.
const watchFirstRow = () => {
  if (!location.href.endsWith('index.html') || document.readyState === 'loading') return null;
  window.__benchFirstRow ??= new Promise((resolve) => {
    const early = !document.querySelector('[data-testid="task-row"]');
    const check = () => {
      if (document.querySelector('[data-testid="task-row"]')) {
        requestAnimationFrame(() => {
          const origin = performance.timeOrigin;
          const navigation = performance.getEntriesByType('navigation')[0];
          // The bridge marks the first large answer of each command as read and as
          // parsed; a mark the page did not make is left out.
          const mark = (name) =>
            origin + (performance.getEntriesByName(name, 'mark')[0]?.startTime ?? NaN);
          resolve({
            early,
            painted: origin + performance.now(),
            pageStarted: origin,
            scriptsRun: origin + navigation.domContentLoadedEventEnd,
            listArrived: mark('answer read: list_tasks'),
            listParsed: mark('answer parsed: list_tasks'),
          });
        });
      } else requestAnimationFrame(check);
    };
    check();
  });
  return true;
};

async function coldStart(session, profile) {
  const app = new App(session, profile, USER_LOG_LEVEL);
  const launchedAt = Date.now();
  await app.launch();
  const early = await app.earlyMainPage();
  // The document may still be replaced by the navigation: installed again until it holds.
  await waitFor('the row watcher', () => early.evaluate(watchFirstRow), 30000, 5);
  const timings = await early.evaluate(() => window.__benchFirstRow);
  await app.connect();
  const page = app.pages.main;
  const title = await page.$eval('[data-testid="header-title"]', (el) => el.textContent);
  // A mark the page did not make comes back as null (NaN does not cross the debugger).
  const since = (at) => (typeof at === 'number' ? at - launchedAt : NaN);
  const marks = {
    'program set-up begins': since(loggedAt(app.log, 'Application starting up')),
    'vault scan starts': since(loggedAt(app.log, 'Initializing vault from preferences')),
    'vault scan ends': since(loggedAt(app.log, 'Vault scan ended after')),
    'web engine starts the page': since(timings.pageStarted),
    "page's scripts have run": since(timings.scriptsRun),
    'task list read in the page': since(timings.listArrived),
    'task list parsed': since(timings.listParsed),
    'first row painted': since(timings.painted),
  };
  return {
    app,
    millis: since(timings.painted),
    marks,
    title,
    late: !timings.early,
  };
}

// At rest: the start-up work is done and so is the engines' idle-time collection (the web
// engine shrinks a page's heaps some seconds after it last got busy, once or twice). Read every
// second from half a minute on until the total has stayed within 1 MiB for ten readings, for
// two minutes at most.
async function settledPss(pid) {
  const readings = [];
  for (let second = 0; second < 120; second++) {
    readings.push(treePss(pid));
    const last = readings.slice(-10).map((reading) => reading.total);
    if (second >= 30 && Math.max(...last) - Math.min(...last) <= 1024) break;
    await sleep(1000);
  }
  return readings.at(-1);
}

// Launches once more and measures memory with the Inbox showing every task: the
// benchmark clicks the Inbox as a user would, calls nothing in the page, and leaves the
// debugger before measuring.
async function restingMemory(session, profile) {
  const app = new App(session, profile, USER_LOG_LEVEL);
  await app.start([], { bridge: false });
  try {
    const page = app.pages.main;
    await waitFor('the first rows', () => page.$('[data-testid="task-row"]'));
    // The page holds the whole task list once any row shows: it arrives in one answer. A
    // click in the first moments after the sidebar mounts may be taken for the start of a
    // drag: clicked again until the Inbox shows.
    await waitFor(
      'the Inbox',
      async () => {
        await page.click('[data-testid="nav-inbox"]');
        return page.$('[data-testid="inbox-view"] [data-testid="task-row"]');
      },
      60000,
      500,
    );
    await app.disconnect();
    return await settledPss(app.child.pid);
  } finally {
    await app.stop();
  }
}

const session = await Session.start();
let app;
try {
  const profile = session.newProfile();
  session.writePreferences(profile, generate(profile));

  // One launch to warm the file cache, then the measured ones.
  const startMillis = [];
  const marks = {};
  let late = 0;
  for (let run = 0; run <= starts; run++) {
    const started = await coldStart(session, profile);
    if (run > 0) {
      startMillis.push(started.millis);
      if (started.late) late++;
      for (const [mark, millis] of Object.entries(started.marks)) (marks[mark] ??= []).push(millis);
    }
    await started.app.stop();
    if (run === starts) console.log(`start view: ${started.title}`);
  }
  // The resting figure varies from launch to launch (when the engines last collected their
  // garbage): the median of three.
  const resting = [];
  for (let launch = 0; launch < 3; launch++) resting.push(await restingMemory(session, profile));
  resting.sort((a, b) => a.total - b.total);

  app = (await coldStart(session, profile)).app;
  const page = app.pages.main;
  await page.click('[data-testid="nav-inbox"]');
  await waitFor('the Inbox rows', () =>
    page.$('[data-testid="inbox-view"] [data-testid="task-row"]'),
  );
  const ids = await page.$$eval('[data-testid="task-row"]', (rows) =>
    rows.slice(0, 5).map((row) => row.getAttribute('data-task-id')),
  );
  const paths = [];
  for (const id of ids) paths.push((await app.invoke('main', 'get_task', { id })).value.path);

  const latencies = [];
  for (let edit = 0; edit < edits; edit++) {
    const index = edit % ids.length;
    const title = `Edited outside ${edit}`;
    // The page watches the row frame by frame and dates the frame that painted the title.
    await page.evaluate(
      (id, title) => {
        window.__benchShown = new Promise((resolve) => {
          const check = () => {
            const row = document.querySelector(`[data-testid="task-row"][data-task-id="${id}"]`);
            if (row?.querySelector('[data-testid="row-title"]')?.textContent === title) {
              requestAnimationFrame(() => resolve(performance.timeOrigin + performance.now()));
            } else requestAnimationFrame(check);
          };
          check();
        });
      },
      ids[index],
      title,
    );
    const text = readFileSync(paths[index], 'utf8').replace(/^title: .*$/m, `title: ${title}`);
    const writtenAt = performance.timeOrigin + performance.now();
    writeFileSync(paths[index], text);
    const shownAt = await page.evaluate(() => window.__benchShown);
    latencies.push(shownAt - writtenAt);
    await sleep(300); // the next edit in a batch of its own
  }

  console.log(`${sample ? 'the sample vault' : `${taskCount} tasks`}, ${edits} outside edits`);
  report('cold start to first Today row', startMillis);
  if (late) console.log(`  (${late} of them had rows before the watcher: dated late)`);
  console.log('  where the time goes (median ms from the launch):');
  for (const [mark, values] of Object.entries(marks))
    if (values.every(Number.isFinite))
      console.log(`    ${mark.padEnd(32)} ${percentile(values, 50).toFixed(0).padStart(6)}`);
  report('outside edit to updated row', latencies);
  const mib = (kib) => (kib / 1024).toFixed(0);
  console.log(
    `process tree PSS at rest, Inbox shown    median ${mib(resting[1].total)} MiB ` +
      `(launches: ${resting.map((r) => mib(r.total)).join(', ')})`,
  );
  console.log(
    `  of the median launch: ${Object.entries(resting[1].kinds)
      .map(([kind, kib]) => `${kind} ${mib(kib)} MiB`)
      .join(', ')}`,
  );
} finally {
  await app?.stop();
  await session.stop();
}
