// Repeating tasks on the real program, over a vault made for them: a weekly task completed
// from Today with Space comes back on next week's day (its file changed only in the date
// lines, `completed-instances` and `updated-at`), and This Week and Calendar draw the days
// repeating tasks come back on as faint cards that open the task, cannot be dragged and are
// readable in both themes. One program start serves the whole file.

import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { App, Session, waitFor } from './harness.js';
import { lowContrastTexts } from './contrast.js';
import { byTestId, click, pageScreenshot, setTheme, waitForText } from './frame-support.js';

const pad = (n) => String(n).padStart(2, '0');
const text = (date) => `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
const now = new Date();
const dayText = (offset) =>
  text(new Date(now.getFullYear(), now.getMonth(), now.getDate() + offset));
const TODAY = dayText(0);
const RULE_DAY = ['SU', 'MO', 'TU', 'WE', 'TH', 'FR', 'SA'][now.getDay()];
/** The Monday of the week `weeks` from this one, and the days of that week. */
const weekOf = (weeks) => {
  const monday = new Date(
    now.getFullYear(),
    now.getMonth(),
    now.getDate() - ((now.getDay() + 6) % 7) + 7 * weeks,
  );
  return Array.from({ length: 7 }, (_, i) =>
    text(new Date(monday.getFullYear(), monday.getMonth(), monday.getDate() + i)),
  );
};

const PLANTS = [
  '---',
  'title: Water the plants',
  'status: ready',
  `scheduled: ${TODAY}`,
  `due: ${dayText(1)}`,
  `recurrence: FREQ=WEEKLY;BYDAY=${RULE_DAY}`,
  'tags: [home]   # the balcony ones too',
  '---',
  'Both rooms.',
  '',
].join('\n');

let session;
let app;
let profile;
let page;

const taskFile = (name) => join(profile.vault, 'tasks', `${name}.md`);

before(async () => {
  session = await Session.start();
  profile = session.newProfile();
  rmSync(join(profile.vault, 'tasks'), { recursive: true, force: true });
  mkdirSync(join(profile.vault, 'tasks'));
  writeFileSync(taskFile('water-plants'), PLANTS);
  writeFileSync(
    taskFile('stretch'),
    `---\ntitle: Stretch\nstatus: ready\nscheduled: ${TODAY}\nrecurrence: FREQ=DAILY\n---\n`,
  );
  writeFileSync(
    taskFile('plain'),
    `---\ntitle: Plain task\nstatus: ready\nscheduled: ${TODAY}\n---\n`,
  );
  session.writePreferences(profile, {
    tasksDir: join(profile.vault, 'tasks'),
    projectsDir: join(profile.vault, 'projects'),
    areasDir: join(profile.vault, 'areas'),
  });
  app = new App(session, profile);
  await app.start();
  page = app.pages.main;
  await waitForText(page, 'header-title', 'Today');
  await click(page, 'caption-maximize');
  await waitFor('the window maximized', () => page.evaluate(() => window.innerWidth > 1500));
});
after(async () => {
  await app?.stop();
  await session?.stop();
});

/** The faint cards shown: "date title" with their accessible names. */
const faintCards = () =>
  page.$$eval(byTestId('occurrence-card'), (cards) =>
    cards.map((card) => ({
      date: card.dataset.date,
      title: card.textContent.trim(),
      label: card.getAttribute('aria-label'),
    })),
  );
const faintOf = async (title) =>
  (await faintCards()).filter((card) => card.title === title).map((card) => card.date);

/** The days the task's own card is on in the week calendar. */
const realCardDays = (title) =>
  page.$$eval(
    '[data-testid="week-day"] [data-testid="task-card"]',
    (cards, title) =>
      cards
        .filter((card) => card.getAttribute('aria-label') === title)
        .map((card) => card.closest('[data-testid="week-day"]').dataset.date),
    title,
  );

async function showWeek(weeks) {
  await click(page, 'nav-this-week');
  await page.waitForSelector(byTestId('week-calendar'), { visible: true });
  await click(page, 'calendar-today');
  for (let i = 0; i < weeks; i++) await click(page, 'calendar-next');
  await waitFor(`the week of ${weekOf(weeks)[0]}`, () =>
    page.$(`[data-testid="week-day"][data-date="${weekOf(weeks)[0]}"]`),
  );
}

describe('completing a repeating task', () => {
  test('Space on Today moves a weekly task to next week and changes only its dates', async () => {
    const row = await waitFor('the row of the weekly task', async () =>
      (
        await page.evaluateHandle(
          () =>
            [...document.querySelectorAll('[data-testid="task-row"]')].find((r) =>
              r.textContent.includes('Water the plants'),
            ) ?? null,
        )
      ).asElement(),
    );
    await (await row.$(byTestId('row-title'))).click();
    await page.keyboard.press('Space');
    await waitFor('the file moved on a week', () =>
      readFileSync(taskFile('water-plants'), 'utf8').includes(`scheduled: ${dayText(7)}`),
    );
    const written = readFileSync(taskFile('water-plants'), 'utf8');
    const stamp = /^updated-at: \d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$/m;
    assert.match(written, stamp);
    assert.equal(
      written.replace(stamp, 'updated-at: STAMP'),
      [
        '---',
        'title: Water the plants',
        'status: ready',
        `scheduled: ${dayText(7)}`,
        `due: ${dayText(8)}`,
        `recurrence: FREQ=WEEKLY;BYDAY=${RULE_DAY}`,
        'tags: [home]   # the balcony ones too',
        'completed-instances:',
        `- ${TODAY}`,
        'updated-at: STAMP',
        '---',
        'Both rooms.',
        '',
      ].join('\n'),
    );
    await waitFor('the toast saying when it comes back', () =>
      page.evaluate(() =>
        [...document.querySelectorAll('[data-sonner-toast]')].some((t) =>
          t.textContent.includes('Repeats on'),
        ),
      ),
    );
  });

  test("This Week shows it on next week's day, and its later weeks as faint cards", async () => {
    await showWeek(0);
    assert.deepEqual(await realCardDays('Water the plants'), []);
    await showWeek(1);
    await waitFor(
      'the real card next week',
      async () => (await realCardDays('Water the plants')).join() === dayText(7),
    );
    // The daily task comes back on every day of next week; the weekly one not in its own week.
    await waitFor(
      'faint daily cards',
      async () => (await faintOf('Stretch')).join() === weekOf(1).join(),
    );
    assert.deepEqual(await faintOf('Water the plants'), []);
    assert.deepEqual(await faintOf('Plain task'), []);
    await showWeek(2);
    await waitFor(
      'the weekly task faint in two weeks',
      async () => (await faintOf('Water the plants')).join() === dayText(14),
    );
    const [card] = (await faintCards()).filter((c) => c.title === 'Water the plants');
    assert.match(card.label, /^Repeats: Water the plants, \w+day, /);
  });

  test('a faint card opens the task with Enter and is not dragged', async () => {
    const selector = `[data-testid="occurrence-card"][data-date="${dayText(14)}"][aria-label^="Repeats: Water the plants"]`;
    await page.focus(selector);
    await page.keyboard.press('Enter');
    await waitFor('the task open in the details', async () =>
      (await page.$eval(byTestId('detail-file'), (e) => e.title).catch(() => '')).endsWith(
        'water-plants.md',
      ),
    );
    // A pointer drag from it moves nothing: the file keeps its date.
    const before = readFileSync(taskFile('water-plants'), 'utf8');
    const from = await (await page.$(selector)).boundingBox();
    const target = await (
      await page.$(`[data-testid="week-day"][data-date="${weekOf(2)[(now.getDay() + 8) % 7]}"]`)
    ).boundingBox();
    await page.mouse.move(from.x + 10, from.y + from.height / 2);
    await page.mouse.down();
    await page.mouse.move(target.x + target.width / 2, target.y + 120, {
      steps: 12,
    });
    await page.mouse.up();
    // The click that follows the release is the card's own: it opens the task again.
    await waitFor('the task still open', () => page.$(byTestId('detail-file')));
    assert.equal(readFileSync(taskFile('water-plants'), 'utf8'), before);
    assert.deepEqual(await faintOf('Water the plants'), [dayText(14)]);
  });

  test('an outside edit of the rule moves the faint cards', async () => {
    const file = readFileSync(taskFile('stretch'), 'utf8');
    writeFileSync(taskFile('stretch'), file.replace('FREQ=DAILY', 'FREQ=DAILY;INTERVAL=7'));
    await waitFor('one faint card a week', async () => (await faintOf('Stretch')).length === 1);
  });

  test('Calendar shows them too; faint cards readable in light and dark', async () => {
    await click(page, 'nav-calendar');
    await page.waitForSelector(byTestId('month-calendar'), { visible: true });
    await waitFor('faint cards in the month', async () => (await faintCards()).length > 0);
    for (const theme of ['light', 'dark']) {
      await setTheme(page, theme);
      const low = (await lowContrastTexts(page)).filter((t) => t.where === 'occurrence-card');
      assert.deepEqual(low, [], `${theme}: ${JSON.stringify(low)}`);
      await pageScreenshot(page, `repeats-calendar-${theme}`);
    }
    await showWeek(1);
    await waitFor('faint cards next week', async () => (await faintCards()).length > 0);
    for (const theme of ['light', 'dark']) {
      await setTheme(page, theme);
      const low = (await lowContrastTexts(page)).filter((t) => t.where === 'occurrence-card');
      assert.deepEqual(low, [], `${theme}: ${JSON.stringify(low)}`);
      await pageScreenshot(page, `repeats-this-week-${theme}`);
    }
    await setTheme(page, 'light');
  });
});
