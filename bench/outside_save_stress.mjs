#!/usr/bin/env node
// Another program saves a task file while the app keeps updating it, and counts the saves the
// app undid. The app (pellix-headless) toggles the task's status as fast as it answers; the
// other program, a second process, reads the file, raises its own `outside` counter and saves,
// once with a temporary file renamed over the task and once writing the file in place. A save
// counts as lost when the next read no longer shows its counter and it does not come back
// within 200 ms; one that comes back counts as seen late (a reader caught the instant in
// which the app's text stood at the name before it was taken back).
// Usage: node bench/outside_save_stress.mjs [seconds per way of saving]
// PELLIX_STRESS_TRACE=1 prints each save and each lost one (with the counter the file shows)
// to standard error; PELLIX_STRESS_LOG=debug sets the driver's log level.
// Needs a build (build/src/headless/pellix-headless).

import { spawn } from 'node:child_process';
import {
  closeSync,
  ftruncateSync,
  mkdirSync,
  mkdtempSync,
  openSync,
  readFileSync,
  renameSync,
  rmSync,
  writeFileSync,
  writeSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const repoRoot = join(dirname(fileURLToPath(import.meta.url)), '..');
const headless = join(repoRoot, 'build/src/headless/pellix-headless');

const counterOf = (text) => {
  const match = /^outside: (\d+)$/m.exec(text);
  return match ? Number(match[1]) : null;
};

const pause = (ms) => Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, ms);

// The other program: runs in its own process until the time is up and prints its figures.
function saver(path, way, seconds) {
  const end = Date.now() + seconds * 1000;
  const figures = { saves: 0, lost: 0, seenLate: 0, unreadable: 0 };
  let last = null;
  while (Date.now() < end) {
    let text = readFileSync(path, 'utf8');
    if (last !== null && counterOf(text) !== last) {
      // Looked at again for 200 ms: a save the app undid for good never comes back.
      let back = false;
      for (let look = 0; look < 10 && !back; look++) {
        pause(20);
        text = readFileSync(path, 'utf8');
        back = counterOf(text) === last;
      }
      if (back) figures.seenLate++;
      else {
        figures.lost++;
        if (process.env.PELLIX_STRESS_TRACE)
          console.error(`lost ${last} at ${Date.now()}, file shows ${counterOf(text)}`);
      }
    }
    const seen = counterOf(text);
    if (seen === null) {
      figures.unreadable++;
      pause(1);
      continue;
    }
    const next = Math.max(seen, last ?? 0) + 1;
    const saved = text.replace(/^outside: \d+$/m, `outside: ${next}`);
    if (way === 'rename') {
      const temp = `${path}.saving`;
      writeFileSync(temp, saved);
      renameSync(temp, path);
    } else {
      const fd = openSync(path, 'r+');
      ftruncateSync(fd, 0);
      writeSync(fd, saved, 0);
      closeSync(fd);
    }
    last = next;
    if (process.env.PELLIX_STRESS_TRACE) console.error(`saved ${next} ${process.hrtime.bigint()}`);
    figures.saves++;
    // A little unevenness, so that the two programs' rhythms do not lock together.
    if (Math.random() < 0.3) pause(Math.floor(Math.random() * 3));
  }
  figures.last = last;
  process.stdout.write(JSON.stringify(figures));
}

// The app: one headless driver, answering one request at a time.
class Driver {
  constructor() {
    this.child = spawn(headless, ['--log-level', process.env.PELLIX_STRESS_LOG ?? 'error'], {
      stdio: ['pipe', 'pipe', 'inherit'],
    });
    this.waiting = new Map();
    this.next = 1;
    createInterface({ input: this.child.stdout }).on('line', (line) => {
      const answer = JSON.parse(line);
      this.waiting.get(answer.id)?.(answer);
      this.waiting.delete(answer.id);
    });
  }
  call(cmd, args) {
    const id = this.next++;
    return new Promise((resolve) => {
      this.waiting.set(id, resolve);
      this.child.stdin.write(`${JSON.stringify({ id, cmd, args })}\n`);
    });
  }
  close() {
    this.child.stdin.end();
  }
}

async function phase(way, seconds) {
  const root = mkdtempSync(join(tmpdir(), 'pellix-stress-'));
  for (const dir of ['tasks', 'projects', 'areas']) mkdirSync(join(root, dir));
  const path = join(root, 'tasks', 'stress.md');
  writeFileSync(path, '---\ntitle: Stress\nstatus: ready\noutside: 0\n---\nBody text.\n');

  const app = new Driver();
  const init = await app.call('init_vault', {
    tasksDir: join(root, 'tasks'),
    projectsDir: join(root, 'projects'),
    areasDir: join(root, 'areas'),
  });
  if (!init.ok) throw new Error(`init_vault: ${JSON.stringify(init)}`);
  const id = (await app.call('list_tasks', {})).data[0].id;

  const other = spawn(
    process.execPath,
    [fileURLToPath(import.meta.url), '--saver', path, way, String(seconds)],
    {
      stdio: ['ignore', 'pipe', 'inherit'],
    },
  );
  let output = '';
  other.stdout.on('data', (chunk) => (output += chunk));
  const otherDone = new Promise((resolve) => other.on('exit', resolve));

  const app_figures = { updates: 0, conflicts: 0, rescans: 0, failures: 0, kinds: {} };
  let running = true;
  otherDone.then(() => (running = false));
  for (let n = 0; running; n++) {
    const answer = await app.call('update_task', {
      update: { id, status: n % 2 ? 'done' : 'ready' },
    });
    if (answer.ok) app_figures.updates++;
    else if (answer.error?.type === 'conflict') app_figures.conflicts++;
    else if (answer.error?.type === 'entityNotFound') {
      // The watcher read the file half-saved and dropped the task; the UI rescans then.
      app_figures.rescans++;
      await app.call('refresh_vault', {});
    } else {
      app_figures.failures++;
      const kind = `${answer.error?.type}: ${answer.error?.message ?? ''}`;
      app_figures.kinds[kind] = (app_figures.kinds[kind] ?? 0) + 1;
    }
  }
  await otherDone;
  app.close();
  const figures = JSON.parse(output);
  const finalCounter = counterOf(readFileSync(path, 'utf8'));
  rmSync(root, { recursive: true, force: true });

  console.log(
    `saves by ${way.padEnd(8)} ${String(figures.saves).padStart(6)} outside saves, ` +
      `${figures.lost} lost, ${figures.seenLate} seen late, ${figures.unreadable} unreadable reads; ` +
      `final counter ${finalCounter === figures.last ? 'kept' : `LOST (${finalCounter} != ${figures.last})`}; ` +
      `app: ${app_figures.updates} updates, ${app_figures.conflicts} conflicts, ${app_figures.rescans} rescans, ${app_figures.failures} failures`,
  );
  for (const [kind, count] of Object.entries(app_figures.kinds))
    console.log(`  ${count} x ${kind}`);
}

if (process.argv[2] === '--saver') {
  saver(process.argv[3], process.argv[4], Number(process.argv[5]));
} else {
  const seconds = Number(process.argv[2] ?? 30);
  await phase('rename', seconds);
  await phase('in-place', seconds);
}
