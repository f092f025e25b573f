// The task list on the real program over the sample vault's Inbox: keyboard navigation,
// creating with Ctrl+N and abandoning with Escape (the file goes), reordering by keys and
// by pointer, the order kept across restarts, and the rows in both themes.

import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { animationsSettled, App, Session, waitFor } from './harness.js';
import {
  byTestId,
  click,
  pageScreenshot,
  startOnSampleVault,
  waitForText,
} from './frame-support.js';

const LIST = byTestId('task-list');

let session;
let app;
let profile;
let page;

before(async () => {
  session = await Session.start();
  ({ app, profile } = await startOnSampleVault(session));
  page = app.pages.main;
});
after(async () => {
  await app?.stop();
  await session?.stop();
});

const taskFiles = () => readdirSync(join(profile.vault, 'tasks')).filter((f) => f.endsWith('.md'));

const rowTitles = () =>
  page.$$eval(`${LIST} [data-testid="task-row"]`, (rows) =>
    rows
      .sort((a, b) => Number(a.parentElement.dataset.index) - Number(b.parentElement.dataset.index))
      .map((row) => row.querySelector('[data-testid="row-title"]')?.textContent ?? null),
  );

const selectedTitle = () =>
  page.evaluate((selector) => {
    const list = document.querySelector(selector);
    const active = list?.getAttribute('aria-activedescendant');
    const row = active ? document.getElementById(active) : null;
    if (!row || row.getAttribute('aria-selected') !== 'true') return null;
    return row.querySelector('[data-testid="row-title"]')?.textContent ?? null;
  }, LIST);

const storedInboxOrder = () =>
  page.evaluate(
    () => JSON.parse(localStorage.getItem('display-order-storage') ?? 'null')?.state?.inboxOrder,
  );

async function press(key, modifier) {
  if (modifier) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  if (modifier) await page.keyboard.up(modifier);
}

async function openInbox() {
  await click(page, 'nav-inbox');
  await waitForText(page, 'header-title', 'Inbox');
  await page.waitForSelector(`${LIST} [data-testid="task-row"]`, { visible: true });
}

/** Moves focus into the list with the keyboard alone, from the sidebar's Inbox entry. */
async function tabIntoList() {
  await page.focus(byTestId('nav-inbox'));
  for (let step = 0; step < 40; step++) {
    await press('Tab');
    const inList = await page.evaluate(
      (selector) => document.activeElement === document.querySelector(selector),
      LIST,
    );
    if (inList) return;
  }
  throw new Error('Tab never reached the task list');
}

let baseOrder;

describe('task list', () => {
  test('moves the selection with the arrow keys', async () => {
    await openInbox();
    baseOrder = await rowTitles();
    assert.equal(baseOrder.length, 9, `inbox rows: ${baseOrder}`);
    await tabIntoList();
    assert.equal(await selectedTitle(), null);
    await press('ArrowDown');
    await waitFor('the first row selected', async () => (await selectedTitle()) === baseOrder[0]);
    await press('ArrowDown');
    await press('ArrowDown');
    await waitFor('the third row', async () => (await selectedTitle()) === baseOrder[2]);
    await press('ArrowUp');
    await waitFor('the second row', async () => (await selectedTitle()) === baseOrder[1]);
    // The selected row is what the detail panel shows next, and Escape lets it go.
    await press('Escape');
    await waitFor('no selection', async () => (await selectedTitle()) === null);
    await press('ArrowUp');
    await waitFor('the last row', async () => (await selectedTitle()) === baseOrder.at(-1));
  });

  test('Ctrl+N then Escape deletes the new task and its file', async () => {
    const before = taskFiles();
    await page.focus(LIST);
    await press('Home');
    await waitFor('the first row', async () => (await selectedTitle()) === baseOrder[0]);
    await press('KeyN', 'Control');
    await page.waitForSelector(byTestId('row-title-input'), { visible: true });
    const added = await waitFor('the new file', () => {
      const now = taskFiles().filter((file) => !before.includes(file));
      return now.length === 1 ? now[0] : null;
    });
    // The new row stands right after the selected one.
    const titles = await rowTitles();
    assert.deepEqual(titles.slice(0, 2), [baseOrder[0], null]);
    assert.equal(
      await page.$eval(byTestId('row-title-input'), (input) => document.activeElement === input),
      true,
    );
    await press('Escape');
    await waitFor(`${added} removed`, () => !taskFiles().includes(added));
    assert.deepEqual(taskFiles().sort(), [...before].sort());
    await waitFor('the rows as before', async () => {
      const now = await rowTitles();
      return now.length === baseOrder.length && now.every((title, i) => title === baseOrder[i]);
    });
    await waitFor('the selection back', async () => (await selectedTitle()) === baseOrder[0]);
  });

  test('Ctrl+N then Enter keeps the task with the typed title, in a file named after it', async () => {
    const before = taskFiles();
    await page.focus(LIST);
    await press('End');
    await press('KeyN', 'Control');
    await page.waitForSelector(byTestId('row-title-input'), { visible: true });
    await page.keyboard.type('Water the plants');
    await press('Enter');
    // The file made for the empty title takes the title's name once it has one.
    const added = 'water-the-plants.md';
    await waitFor('the file named after the title', () => {
      const now = taskFiles().filter((file) => !before.includes(file));
      return now.length === 1 && now[0] === added;
    });
    await waitFor('the title on the last row', async () => {
      const titles = await rowTitles();
      return titles.at(-1) === 'Water the plants';
    });
    assert.equal(await selectedTitle(), 'Water the plants');
    // The title reaches the file (the writer updates the title key in place).
    await waitFor('the title in the file', async () => {
      const { readFileSync } = await import('node:fs');
      return /^title: Water the plants$/m.test(
        readFileSync(join(profile.vault, 'tasks', added), 'utf8'),
      );
    });
    baseOrder = await rowTitles();
  });

  test('reorders with Ctrl+Arrow alone and stores the order', async () => {
    await page.focus(LIST);
    await press('Home');
    await press('ArrowDown', 'Control');
    await press('ArrowDown', 'Control');
    const expected = [baseOrder[1], baseOrder[2], baseOrder[0], ...baseOrder.slice(3)];
    await waitFor('the first task two places down', async () => {
      const titles = await rowTitles();
      return titles.every((title, i) => title === expected[i]);
    });
    assert.equal(await selectedTitle(), baseOrder[0]);
    // Ctrl+Arrow Up on the first row does nothing.
    await press('Home');
    await press('ArrowUp', 'Control');
    assert.deepEqual(await rowTitles(), expected);
    assert.equal((await storedInboxOrder()).length, expected.length);
    baseOrder = expected;
  });

  test('a pointer drag reorders the rows', async () => {
    const rows = await page.$$(`${LIST} [data-testid="task-row"]`);
    const boxes = await Promise.all(rows.map((row) => row.boundingBox()));
    boxes.sort((a, b) => a.y - b.y);
    const from = boxes[3];
    const to = boxes[0];
    await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
    await page.mouse.down();
    // The drag starts only after 8 px of movement.
    await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2 - 4, { steps: 2 });
    assert.equal(await page.$(byTestId('drag-preview')), null);
    await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2, { steps: 12 });
    await page.waitForSelector(byTestId('drag-preview'), { visible: true });
    await page.mouse.up();
    const expected = [baseOrder[3], ...baseOrder.slice(0, 3), ...baseOrder.slice(4)];
    await waitFor('the dragged row first', async () => {
      const titles = await rowTitles();
      return titles.every((title, i) => title === expected[i]);
    });
    await waitFor('the dropped row selected', async () => (await selectedTitle()) === expected[0]);
    baseOrder = expected;
  });

  test('rows in light and dark', async () => {
    for (const theme of ['light', 'dark']) {
      await press('Comma', 'Control');
      await page.waitForSelector('[data-testid="theme-select"]', { visible: true });
      await page.select('[data-testid="theme-select"]', theme);
      await press('Escape');
      await waitFor(`the ${theme} theme`, () =>
        page.evaluate((t) => document.documentElement.classList.contains(t), theme),
      );
      await page.focus(LIST);
      await press('Home');
      await press('ArrowDown');
      await waitFor(
        'the saved-preferences note gone',
        () => page.evaluate(() => !document.querySelector('[data-sonner-toast]')),
        20000,
      );
      await animationsSettled(page);
      await pageScreenshot(page, `inbox-${theme}`);
    }
  });

  test('keeps the manual order, and the base order, across restarts', async () => {
    const shown = await rowTitles();
    await app.stop();
    app = new App(session, profile);
    await app.start();
    page = app.pages.main;
    await openInbox();
    assert.deepEqual(await rowTitles(), shown);

    // Without a stored order the list follows the order the core gives, the same each start.
    await page.evaluate(() => localStorage.removeItem('display-order-storage'));
    await app.stop();
    app = new App(session, profile);
    await app.start();
    page = app.pages.main;
    await openInbox();
    const first = await rowTitles();
    await page.evaluate(() => localStorage.removeItem('display-order-storage'));
    await app.stop();
    app = new App(session, profile);
    await app.start();
    page = app.pages.main;
    await openInbox();
    assert.deepEqual(await rowTitles(), first);
  });
});
