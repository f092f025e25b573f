// The project page's board on the real program over the sample vault: dragging a card and
// moving it with the keyboard change the task file on disk, and a card's date chip opens
// the date picker, whose keys commit dates. One program start serves the whole file.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { animationsSettled, Session, waitFor } from './harness.js';
import {
  byTestId,
  centre,
  click,
  clickSidebarEntry,
  dragPointer,
  pageScreenshot,
  setTheme,
  startOnSampleVault,
  taskCard,
  waitForText,
} from './frame-support.js';

let session;
let app;
let profile;
let page;

before(async () => {
  session = await Session.start();
  ({ app, profile } = await startOnSampleVault(session));
  page = app.pages.main;
  // Room for the open columns side by side, so that a drag does not scroll the board.
  await click(page, 'caption-maximize');
  await waitFor('the window maximized', () => page.evaluate(() => window.innerWidth > 1500));
  await clickSidebarEntry(page, 'project', 'Billing Migration');
  await waitForText(page, 'header-title', 'Billing Migration');
  await click(page, 'view-mode-kanban');
  await page.waitForSelector(byTestId('board'), { visible: true });
});
after(async () => {
  await app?.stop();
  await session?.stop();
});

const taskFile = (name) => join(profile.vault, 'tasks', `${name}.md`);
const readTask = (name) => readFileSync(taskFile(name), 'utf8');

async function waitForField(name, field, value) {
  const line = new RegExp(`^${field}: ${value}$`, 'm');
  await waitFor(`${field}: ${value} in ${name}.md`, () => line.test(readTask(name)));
}

/** The card of a task by its title, as a puppeteer handle. */
const card = (title) => taskCard(page, title);

/** The status column a card stands in. */
const columnOf = async (title) =>
  (await card(title)).evaluate((element) =>
    element.closest('[data-testid^="board-column-"]')?.getAttribute('data-testid'),
  );

/** The page's local date as YYYY-MM-DD, as the app writes it. */
const pageToday = () =>
  page.evaluate(() => {
    const now = new Date();
    const pad = (n) => String(n).padStart(2, '0');
    return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
  });

describe('project board', () => {
  test('opens on the work in motion with the other columns folded', async () => {
    const open = await page.$$eval('section[data-testid^="board-column-"]', (all) =>
      all.map((element) => element.getAttribute('data-testid')),
    );
    assert.deepEqual(open, [
      'board-column-ready',
      'board-column-in-progress',
      'board-column-blocked',
    ]);
    const folded = await page.$eval(byTestId('board-column-icebox'), (element) =>
      element.getAttribute('aria-label'),
    );
    assert.equal(folded, 'Expand Icebox (1)');
    assert.equal(await columnOf('Write backfill script for 2023 invoices'), 'board-column-ready');
  });

  test('a drag to another column changes the status in the file', async () => {
    // Grabbed by its title: the chips and the status pill below it are buttons of their own.
    const dragged = await card('Write backfill script for 2023 invoices');
    const from = await centre(await dragged.$(byTestId('card-title')));
    const to = await centre(await card('Review dual-write pull request'));
    await dragPointer(page, from, to, () =>
      waitFor('the target column ringed', () =>
        page.$eval(byTestId('board-column-in-progress'), (e) => e.hasAttribute('data-ringed')),
      ),
    );
    await waitForField('write-backfill-script-for-2023-invoices', 'status', 'in-progress');
    await waitFor(
      'the card in its new column',
      async () =>
        (await columnOf('Write backfill script for 2023 invoices')) === 'board-column-in-progress',
    );
  });

  test('Ctrl+Arrow keys move a focused card between columns', async () => {
    const handle = await card('Switch invoice reads to the new service');
    await handle.focus();
    await page.keyboard.down('Control');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.up('Control');
    await waitForField('switch-invoice-reads-to-the-new-service', 'status', 'in-progress');
    // The card keeps the focus in its new column, so the next move follows on. The card
    // reaches that column once the page has the update's answer, which may come after the
    // file is written: until then the focus is still on the card in its old column.
    await waitFor('the moved card focused in its new column', () =>
      page.evaluate(() => {
        const focused = document.activeElement;
        return (
          focused?.getAttribute('aria-label') === 'Switch invoice reads to the new service' &&
          focused.closest('[data-testid^="board-column-"]')?.getAttribute('data-testid') ===
            'board-column-in-progress'
        );
      }),
    );
    await page.keyboard.down('Control');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.up('Control');
    await waitForField('switch-invoice-reads-to-the-new-service', 'status', 'blocked');
    assert.match(
      await page.$eval(byTestId('board-announcement'), (e) => e.textContent),
      /moved to Blocked/,
    );
  });
});

describe('date picker on a card', () => {
  test('Home then Enter schedules the task for today', async () => {
    const handle = await card('Ask finance about credit notes');
    const chip = await handle.$(byTestId('card-scheduled'));
    await chip.click();
    const field = await page.waitForSelector(byTestId('date-picker-input'), {
      visible: true,
    });
    assert.equal(await field.evaluate((e) => e === document.activeElement), true);
    await page.keyboard.press('PageDown');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Home');
    await page.keyboard.press('Enter');
    await waitForField('ask-finance-about-credit-notes', 'scheduled', await pageToday());
    await waitFor(
      'the picker closed',
      async () => (await page.$(byTestId('date-picker'))) === null,
    );
  });

  test('typing "tom" and Enter schedules tomorrow; Clear removes the date', async () => {
    const handle = await card('Ask finance about credit notes');
    await (await handle.$(byTestId('card-scheduled'))).click();
    await page.waitForSelector(byTestId('date-picker-input'), {
      visible: true,
    });
    await page.keyboard.type('tom');
    await page.waitForSelector(byTestId('date-picker-result'), {
      visible: true,
    });
    await page.keyboard.press('Enter');
    const tomorrow = await page.evaluate(() => {
      const day = new Date();
      day.setDate(day.getDate() + 1);
      const pad = (n) => String(n).padStart(2, '0');
      return `${day.getFullYear()}-${pad(day.getMonth() + 1)}-${pad(day.getDate())}`;
    });
    await waitForField('ask-finance-about-credit-notes', 'scheduled', tomorrow);

    await waitFor(
      'the picker closed',
      async () => (await page.$(byTestId('date-picker'))) === null,
    );
    await (
      await (await card('Ask finance about credit notes')).$(byTestId('card-scheduled'))
    ).click();
    await click(page, 'date-picker-clear');
    await waitFor(
      'the scheduled date removed',
      () => !/^scheduled:/m.test(readTask('ask-finance-about-credit-notes')),
    );
  });
});

/** Drags a card by its title so that the card's centre ends on the target's centre. */
async function dragCardOnto(dragged, target) {
  const grip = await centre(await dragged.$(byTestId('card-title')));
  const body = await centre(dragged);
  const goal = await centre(target);
  await dragPointer(page, grip, { x: goal.x + grip.x - body.x, y: goal.y + grip.y - body.y }, () =>
    waitFor('a drop target under the card', () =>
      page.evaluate(() => document.querySelector('[data-ringed]') !== null),
    ),
  );
}

describe('area swimlane board', () => {
  before(async () => {
    await clickSidebarEntry(page, 'area', 'Work');
    await waitForText(page, 'header-title', 'Work');
    await click(page, 'view-mode-kanban');
    await page.waitForSelector(byTestId('board-lane'), { visible: true });
  });

  test('Ctrl+Shift+Arrow moves a card to the lane above', async () => {
    await (await card('Brief the recruiters')).focus();
    await page.keyboard.down('Control');
    await page.keyboard.down('Shift');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.up('Shift');
    await page.keyboard.up('Control');
    await waitFor('the task moved to Billing Migration', () => {
      const text = readTask('brief-the-recruiters');
      return text.includes('[[Billing Migration]]') && !text.includes('Hiring Q1');
    });
    assert.match(readTask('brief-the-recruiters'), /^status: ready$/m);
  });

  test('one drop changes the lane and then the status', async () => {
    const target = await page.waitForSelector(
      `section${byTestId('board-column-in-progress')} ${byTestId('board-lane-drop')}`,
      { visible: true },
    );
    await dragCardOnto(await card('Expense the conference ticket'), target);
    await waitForField('expense-the-conference-ticket', 'status', 'in-progress');
    await waitFor('the task in Hiring Q1', () =>
      readTask('expense-the-conference-ticket').includes('[[Hiring Q1]]'),
    );
  });
});

describe('screenshots', () => {
  test('the boards, their cards and the date picker in light and dark', async () => {
    await animationsSettled(page);
    await pageScreenshot(page, 'swimlanes-light');
    await clickSidebarEntry(page, 'project', 'Billing Migration');
    await waitForText(page, 'header-title', 'Billing Migration');
    await click(page, 'board-column-done');
    for (const theme of ['light', 'dark']) {
      await setTheme(page, theme);
      await pageScreenshot(page, `board-${theme}`);
      const handle = await card('Review dual-write pull request');
      await (await handle.$(byTestId('card-due'))).click();
      await page.waitForSelector(byTestId('date-picker'), { visible: true });
      await animationsSettled(page);
      await pageScreenshot(page, `date-picker-${theme}`);
      await page.keyboard.type('next fr');
      await page.waitForSelector(byTestId('date-picker-result'), {
        visible: true,
      });
      await pageScreenshot(page, `date-search-${theme}`);
      await page.keyboard.press('Escape');
      await page.keyboard.press('Escape');
      await waitFor(
        'the picker closed',
        async () => (await page.$(byTestId('date-picker'))) === null,
      );
    }
    await clickSidebarEntry(page, 'area', 'Work');
    await page.waitForSelector(byTestId('board-lane'), { visible: true });
    await animationsSettled(page);
    await pageScreenshot(page, 'swimlanes-dark');
  });
});
