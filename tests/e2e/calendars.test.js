// This Week and Calendar on the real program: tasks placed on their days (scheduled before
// deferred, never dropped, due dates in the week's strips), a card dragged to another day
// getting that `scheduled` date, a task made with a day's "+", the month grid of a month
// that starts on a Monday, and the week's board. One program start serves the whole file.

import assert from 'node:assert/strict';
import { readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { Session, waitFor } from './harness.js';
import {
  byTestId,
  click,
  openContextMenu,
  pageScreenshot,
  programWindows,
  setTheme,
  startOnSampleVault,
  untilClicksArrive,
  waitForText,
} from './frame-support.js';

let session;
let app;
let profile;
let page;

const pad = (n) => String(n).padStart(2, '0');
const text = (date) => `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
const now = new Date();
const monday = new Date(
  now.getFullYear(),
  now.getMonth(),
  now.getDate() - ((now.getDay() + 6) % 7),
);
/** The day of this week, 0 for Monday to 6 for Sunday, as YYYY-MM-DD. */
const weekDay = (offset) =>
  text(new Date(monday.getFullYear(), monday.getMonth(), monday.getDate() + offset));

const TASKS = {
  'cal-drag-me': { title: 'Drag me to Wednesday', scheduled: weekDay(0) },
  'cal-scheduled-wins': {
    title: 'Scheduled wins',
    scheduled: weekDay(1),
    'defer-until': weekDay(0),
  },
  'cal-due-only': { title: 'Only a due date', due: weekDay(3) },
  'cal-dropped': { title: 'Dropped task', status: 'dropped', scheduled: weekDay(4) },
  'cal-done': { title: 'Done task', status: 'done', scheduled: weekDay(4) },
  'cal-late': { title: 'Due the day it is scheduled', scheduled: text(now), due: text(now) },
  'cal-next-week': { title: 'Next Monday', scheduled: weekDay(7) },
};

before(async () => {
  session = await Session.start();
  ({ app, profile } = await startOnSampleVault(session));
  page = app.pages.main;
  for (const [name, fields] of Object.entries(TASKS)) {
    const lines = Object.entries({ status: 'ready', ...fields }).map(([k, v]) => `${k}: ${v}`);
    writeFileSync(join(profile.vault, 'tasks', `${name}.md`), `---\n${lines.join('\n')}\n---\n`);
  }
  await click(page, 'caption-maximize');
  await waitFor('the window maximized', () => page.evaluate(() => window.innerWidth > 1500));
  await click(page, 'nav-this-week');
  await page.waitForSelector(byTestId('week-calendar'), { visible: true });
});
after(async () => {
  await app?.stop();
  await session?.stop();
});

const taskDir = () => join(profile.vault, 'tasks');
const readTask = (name) => readFileSync(join(taskDir(), `${name}.md`), 'utf8');

/** The titles of the cards on a day, with their look: "Title (variant)". */
const cardsOn = (day, cell = 'week-day') =>
  page.$$eval(`[data-testid="${cell}"][data-date="${day}"] [data-testid="task-card"]`, (all) =>
    all.map((card) => `${card.getAttribute('aria-label')} (${card.dataset.variant})`),
  );

const centre = async (handle) => {
  const box = await handle.boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
};

describe('week calendar', () => {
  test('places tasks by scheduled, then deferred date, and lists open tasks due that day', async () => {
    await waitFor('the Monday card', async () => (await cardsOn(weekDay(0))).length > 0);
    const placed = await page.$$eval('[data-testid="week-day"] [data-testid="task-card"]', (all) =>
      Object.fromEntries(
        all.map((card) => [
          card.getAttribute('aria-label'),
          `${card.closest('[data-testid="week-day"]').dataset.date} ${card.dataset.variant}`,
        ]),
      ),
    );
    assert.deepEqual(placed, {
      'Drag me to Wednesday': `${weekDay(0)} default`,
      'Scheduled wins': `${weekDay(1)} default`,
      'Done task': `${weekDay(4)} done`,
      'Due the day it is scheduled': `${text(now)} overdue`,
    });
    const dueOnThursday = await page.$$eval(
      `[data-testid="week-day"][data-date="${weekDay(3)}"] [data-testid="due-link"]`,
      (all) => all.map((link) => link.textContent),
    );
    assert.deepEqual(dueOnThursday, ['Only a due date']);
  });

  test('a card dragged to another day gets that scheduled date', async () => {
    const card = await page.$(
      `[data-testid="week-day"][data-date="${weekDay(0)}"] [data-testid="card-title"]`,
    );
    const from = await centre(card);
    const to = await centre(
      await page.$(
        `[data-testid="week-day"][data-date="${weekDay(2)}"] [data-testid="day-drop-area"]`,
      ),
    );
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    try {
      await page.mouse.move(from.x + 12, from.y + 4, { steps: 4 });
      await page.mouse.move(to.x, to.y, { steps: 16 });
      await waitFor('Wednesday marked as the drop day', () =>
        page.$eval(`[data-testid="week-day"][data-date="${weekDay(2)}"]`, (e) =>
          e.hasAttribute('data-drop'),
        ),
      );
    } finally {
      await page.mouse.up();
    }
    await untilClicksArrive(page);
    await waitFor('scheduled on Wednesday in the file', () =>
      new RegExp(`^scheduled: ${weekDay(2)}$`, 'm').test(readTask('cal-drag-me')),
    );
    await waitFor('the card on Wednesday', async () =>
      (await cardsOn(weekDay(2))).includes('Drag me to Wednesday (default)'),
    );
  });

  test('a card dropped on a card takes its place: on another day it moves there, on its own day it reorders', async () => {
    const cardOn = (day, title) =>
      page.$(
        `[data-testid="week-day"][data-date="${day}"] [data-testid="task-card"][aria-label="${title}"]`,
      );
    const dragOnto = async (day, title, targetDay, targetTitle) => {
      // Pressed on its title: the pills and chips on a narrower card keep the press.
      const from = await centre(await (await cardOn(day, title)).$('[data-testid="card-title"]'));
      const to = await centre(await cardOn(targetDay, targetTitle));
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      try {
        await page.mouse.move(from.x + 12, from.y + 4, { steps: 4 });
        await page.mouse.move(to.x, to.y, { steps: 16 });
        await waitFor(`${targetDay} marked as the drop day`, () =>
          page.$eval(`[data-testid="week-day"][data-date="${targetDay}"]`, (e) =>
            e.hasAttribute('data-drop'),
          ),
        );
      } finally {
        await page.mouse.up();
      }
      await untilClicksArrive(page);
    };

    await dragOnto(weekDay(1), 'Scheduled wins', weekDay(2), 'Drag me to Wednesday');
    await waitFor('scheduled on Wednesday in the file', () =>
      new RegExp(`^scheduled: ${weekDay(2)}$`, 'm').test(readTask('cal-scheduled-wins')),
    );
    await waitFor(
      'the card before the one it was dropped on',
      async () =>
        (await cardsOn(weekDay(2))).join() ===
        'Scheduled wins (default),Drag me to Wednesday (default)',
    );

    const unchanged = readTask('cal-drag-me');
    await dragOnto(weekDay(2), 'Drag me to Wednesday', weekDay(2), 'Scheduled wins');
    await waitFor(
      'the day reordered',
      async () =>
        (await cardsOn(weekDay(2))).join() ===
        'Drag me to Wednesday (default),Scheduled wins (default)',
    );
    assert.equal(readTask('cal-drag-me'), unchanged);
  });

  test('"+" on a day creates a task scheduled that day and edits its title', async () => {
    const before = new Set(readdirSync(taskDir()));
    await (
      await page.$(`[data-testid="week-day"][data-date="${weekDay(6)}"] [data-testid="day-add"]`)
    ).click();
    const input = await page.waitForSelector(
      `[data-testid="week-day"][data-date="${weekDay(6)}"] [data-testid="task-card"] input, [data-testid="week-day"][data-date="${weekDay(6)}"] [data-testid="task-card"] textarea`,
      { visible: true },
    );
    await input.type('Sunday errand');
    await page.keyboard.press('Enter');
    await waitFor('the new file', () => {
      const added = readdirSync(taskDir()).filter((name) => !before.has(name));
      if (added.length !== 1) return false;
      const body = readTask(added[0].slice(0, -3));
      return /title: Sunday errand/.test(body) && new RegExp(`scheduled: ${weekDay(6)}`).test(body);
    });
  });

  test("a card's right click opens its task's menu, whose choice acts on that task", async () => {
    const file = join(taskDir(), 'cal-menu.md');
    writeFileSync(
      file,
      `---\ntitle: Menu from the card\nstatus: ready\nscheduled: ${weekDay(2)}\n---\n`,
    );
    const card = await waitFor('the new card', () =>
      page.$(`[data-testid="task-card"][aria-label="Menu from the card"]`),
    );
    // A popup menu is a window of its own: the keys go to it once it is on screen.
    const windowsBefore = await programWindows(session);
    const shown = () => app.log.split('Context menu shown:').length;
    const before = shown();
    await openContextMenu(card, 10);
    await waitFor('the context menu', () => shown() > before);
    await waitFor(
      'the popup on screen',
      async () => (await programWindows(session)) > windowsBefore,
    );
    // Show in Files, Open in Default App, then Set Scheduled to Today.
    await session.x('xdotool', 'key', 'Down', 'Down', 'Down', 'Return');
    await waitFor('scheduled for today in the file', () =>
      readFileSync(file, 'utf8').includes(`scheduled: ${text(now)}`),
    );
    await waitFor('the card on today', async () =>
      (await cardsOn(text(now))).includes('Menu from the card (default)'),
    );
    rmSync(file);
    await waitFor(
      'the card gone',
      async () => !(await cardsOn(text(now))).some((c) => c.startsWith('Menu')),
    );
  });

  test('screenshots of the week in light and dark', async () => {
    for (const theme of ['light', 'dark']) {
      await setTheme(page, theme);
      await pageScreenshot(page, `this-week-${theme}`);
    }
    await setTheme(page, 'light');
  });
});

describe('this week board', () => {
  test("holds the week's scheduled and due tasks and leaves next week out", async () => {
    await click(page, 'view-mode-kanban');
    await page.waitForSelector(byTestId('board'), { visible: true });
    const titles = await page.$$eval('[data-testid="task-card"]', (all) =>
      all.map((card) => card.getAttribute('aria-label')),
    );
    for (const title of ['Drag me to Wednesday', 'Only a due date', 'Sunday errand'])
      assert.ok(titles.includes(title), `${title} on the board: ${titles}`);
    assert.ok(!titles.includes('Next Monday'));
    for (const theme of ['light', 'dark']) {
      await setTheme(page, theme);
      await pageScreenshot(page, `this-week-board-${theme}`);
    }
    await setTheme(page, 'light');
    await click(page, 'view-mode-calendar');
  });
});

describe('month calendar', () => {
  test('a month whose 1st is a Monday starts its first row on the 1st', async () => {
    await click(page, 'nav-calendar');
    await page.waitForSelector(byTestId('month-calendar'), { visible: true });
    let steps = 0;
    let first = new Date(now.getFullYear(), now.getMonth(), 1);
    while (first.getDay() !== 1) {
      steps += 1;
      first = new Date(now.getFullYear(), now.getMonth() + steps, 1);
    }
    for (let step = 0; step < steps; step++) await click(page, 'calendar-next');
    await waitFor(
      'the month with a Monday 1st',
      async () =>
        (await page.$eval('[data-testid="month-day"]', (cell) => cell.dataset.date)) ===
        text(first),
    );
    await click(page, 'calendar-today');
    await waitFor('back at this month', async () =>
      page.$eval(
        `[data-testid="month-day"][data-date="${text(now)}"] [data-testid="day-number"]`,
        (number) => number.hasAttribute('data-today'),
      ),
    );
    assert.deepEqual(await cardsOn(weekDay(4), 'month-day'), ['Done task (done)']);
    for (const theme of ['light', 'dark']) {
      await setTheme(page, theme);
      await pageScreenshot(page, `calendar-${theme}`);
    }
    await setTheme(page, 'light');
  });
});
