// Reminders on the real program, against notification-server.py, a notification server on
// the test's private session bus: the Remind chip sets a reminder that is shown with the
// task's title and the buttons Open and Complete; Open shows the task, Complete completes it;
// a reminder missed while the program was not running is shown once at start, never again
// after a restart, and one more than a day old not at all.

import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { after, before, describe, test } from 'node:test';
import { byTestId, click, pageScreenshot, setTheme, taskRow } from './frame-support.js';
import { App, Session, repoRoot, waitFor } from './harness.js';

// The program runs in a zone with daylight-saving time; the files hold its local times.
const ZONE = 'Europe/Berlin';

/** A moment as the zone's local date and time, "2027-01-04T14:05". */
function localText(moment) {
  const parts = Object.fromEntries(
    new Intl.DateTimeFormat('en-CA', {
      timeZone: ZONE,
      year: 'numeric',
      month: '2-digit',
      day: '2-digit',
      hour: '2-digit',
      minute: '2-digit',
      hourCycle: 'h23',
    })
      .formatToParts(moment)
      .map((part) => [part.type, part.value]),
  );
  return `${parts.year}-${parts.month}-${parts.day}T${parts.hour}:${parts.minute}`;
}

const HOUR = 3600 * 1000;

let session;
let server;
let profile;
const calls = [];
const notified = (summary) => calls.filter((c) => c.call === 'Notify' && c.summary === summary);
/** The first notification with that summary, once there is one. */
const firstNotified = (summary) => notified(summary)[0];
const taskFile = (name) => join(profile.vault, 'tasks', `${name}.md`);

function writeTask(name, fields) {
  const lines = Object.entries(fields).map(([key, value]) => `${key}: ${value}`);
  writeFileSync(taskFile(name), `---\n${lines.join('\n')}\n---\n`);
}

before(async () => {
  session = await Session.start();
  // Debian's Python, which holds the D-Bus modules the bootstrap installs.
  server = spawn('/usr/bin/python3', [join(repoRoot, 'tests/e2e/notification-server.py')], {
    env: { ...process.env, ...session.env },
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  createInterface({ input: server.stdout }).on('line', (line) => calls.push(JSON.parse(line)));
  await waitFor('the notification server', () => calls.includes('ready'));

  profile = session.newProfile();
  const now = Date.now();
  writeTask('plumber', { title: 'Call the plumber', status: 'inbox' });
  writeTask('stamps', { title: 'Buy stamps', status: 'inbox' });
  writeTask('missed', {
    title: 'Missed while away',
    status: 'ready',
    reminder: localText(new Date(now - 2 * HOUR)),
  });
  writeTask('missed-done', {
    title: 'Missed and done',
    status: 'ready',
    reminder: localText(new Date(now - 3 * HOUR)),
  });
  writeTask('too-old', {
    title: 'Over a day ago',
    status: 'ready',
    reminder: localText(new Date(now - 25 * HOUR)),
  });
  session.writePreferences(profile, {
    tasksDir: join(profile.vault, 'tasks'),
    projectsDir: join(profile.vault, 'projects'),
    areasDir: join(profile.vault, 'areas'),
  });
});

after(async () => {
  server?.kill('SIGTERM');
  await session?.stop();
});

/** Selects a task in the Inbox list by its title and waits for the panel to show it. */
async function openInInbox(page, title) {
  const row = await taskRow(page, title);
  await row.click();
  await waitFor(`the panel to show "${title}"`, () =>
    page.$eval(byTestId('detail-title'), (field, title) => field.value === title, title),
  );
}

const invoke = (call, action) => server.stdin.write(`invoke ${call.id} ${action}\n`);

describe('reminders', () => {
  test('set in the Remind chip, shown on time; Open opens the task, Complete completes it', async () => {
    const app = new App(session, profile, { TZ: ZONE });
    try {
      await app.start();
      const page = app.pages.main;
      await page.setViewport({ width: 1400, height: 900 });

      // Missed two hours ago while the program was not running: shown once at start.
      const missed = await waitFor('the missed reminder', () => firstNotified('Missed while away'));
      assert.deepEqual(missed.actions, ['open', 'Open', 'complete', 'Complete']);
      const toComplete = await waitFor('the other', () => firstNotified('Missed and done'));
      assert.equal(notified('Over a day ago').length, 0);

      await click(page, 'nav-inbox');
      await openInInbox(page, 'Call the plumber');

      // The next whole minute, at most a minute ahead.
      const due = new Date(Math.ceil((Date.now() + 1000) / 60000) * 60000);
      const reminder = localText(due);
      await click(page, 'detail-remind');
      await page.waitForSelector(byTestId('remind-time'), { visible: true });
      await page.$eval(
        byTestId('remind-time'),
        (field, time) => {
          const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
          setValue.call(field, time);
          field.dispatchEvent(new Event('input', { bubbles: true }));
        },
        reminder.slice(11),
      );
      for (const theme of ['light', 'dark']) {
        await setTheme(page, theme);
        await pageScreenshot(page, `reminders-chip-${theme}`);
      }
      await setTheme(page, 'light');
      const day =
        reminder.slice(0, 10) === localText(new Date()).slice(0, 10) ? 'today' : 'tomorrow';
      await page.type(byTestId('date-picker-input'), day);
      await page.keyboard.press('Enter');
      await waitFor('the reminder in the file', () =>
        readFileSync(taskFile('plumber'), 'utf8').includes(`reminder: ${reminder}\n`),
      );
      await waitFor('the chip to name it', () =>
        page.$eval(byTestId('detail-remind'), (chip) =>
          chip.getAttribute('aria-label').startsWith('Remind: '),
        ),
      );
      await pageScreenshot(page, 'reminders-chip-set');

      // Another task in the panel, then the notification's Open brings this one back.
      await openInInbox(page, 'Buy stamps');
      const shown = await waitFor(
        'the reminder on time',
        () => firstNotified('Call the plumber'),
        120000,
      );
      assert.ok(Date.now() >= due.getTime() - 1000, 'not shown before its time');
      assert.deepEqual(shown.actions, ['open', 'Open', 'complete', 'Complete']);
      invoke(shown, 'open');
      await waitFor('the task opened in the panel', () =>
        page.$eval(byTestId('detail-title'), (f) => f.value === 'Call the plumber'),
      );

      invoke(toComplete, 'complete');
      await waitFor('the missed task completed', () =>
        /\nstatus: done\n/.test(readFileSync(taskFile('missed-done'), 'utf8')),
      );
      assert.equal(notified('Call the plumber').length, 1, 'shown once');
    } finally {
      await app.stop();
    }
  });

  test('a restart does not show a reminder again', async () => {
    // One more reminder, missed while the program was not running, to know it has looked.
    writeTask('second', {
      title: 'Missed before the restart',
      status: 'ready',
      reminder: localText(new Date(Date.now() - HOUR)),
    });
    const app = new App(session, profile, { TZ: ZONE });
    try {
      await app.start();
      await waitFor('the new missed reminder', () => notified('Missed before the restart').length);
      // Its look is over once the list of shown reminders holds it with the three before.
      const shownFile = join(profile.appData, 'reminders-shown.json');
      await waitFor(
        'the list of shown reminders',
        () => JSON.parse(readFileSync(shownFile, 'utf8')).shown.length === 4,
      );
      assert.equal(notified('Call the plumber').length, 1);
      assert.equal(notified('Missed while away').length, 1);
      assert.equal(notified('Missed and done').length, 1);
      assert.equal(notified('Over a day ago').length, 0);
    } finally {
      await app.stop();
    }
  });
});
