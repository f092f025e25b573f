// Undo and redo of app steps on the real program over the sample vault: a completion undone
// with Ctrl+Z leaves the file byte for byte as it was, a drag to another project is undone
// and redone, a task moved to the trash comes back from the toast's Undo with its bytes and
// no trash entry left, and an outside edit made between a step and its undo is never lost.
// One program start serves the whole file; each case works on a task of its own.

import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { Session, waitFor } from './harness.js';
import {
  byTestId,
  centre,
  click,
  clickSidebarEntry,
  dragPointer,
  pageScreenshot,
  pressChord,
  setTheme,
  startOnSampleVault,
  taskCard,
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
  page.on('pageerror', (error) => console.error('page error:', error.message));
  await page.setViewport({ width: 1600, height: 1000 });
});
after(async () => {
  await app?.stop();
  await session?.stop();
});

const taskFile = (name) => join(profile.vault, 'tasks', `${name}.md`);
const bytes = (name) => readFileSync(taskFile(name));
const sameBytes = (name, expected) => existsSync(taskFile(name)) && bytes(name).equals(expected);
const trashDir = (kind) => join(profile.data, 'Trash', kind);
const trashEntries = (kind) => (existsSync(trashDir(kind)) ? readdirSync(trashDir(kind)) : []);

async function openInbox() {
  await click(page, 'nav-inbox');
  await waitForText(page, 'header-title', 'Inbox');
  await page.waitForSelector(`${LIST} [data-testid="task-row"]`, {
    visible: true,
  });
}

/** Selects the Inbox row with this title, with the keys alone, and leaves the focus on the list. */
async function selectRow(title) {
  await page.focus(LIST);
  await page.keyboard.press('Home');
  for (let step = 0; step < 40; step++) {
    const selected = await page.evaluate((selector) => {
      const list = document.querySelector(selector);
      const row = document.getElementById(list?.getAttribute('aria-activedescendant') ?? '');
      return row?.querySelector('[data-testid="row-title"]')?.textContent ?? null;
    }, LIST);
    if (selected === title) return;
    await page.keyboard.press('ArrowDown');
  }
  throw new Error(`no Inbox row "${title}"`);
}

/** The texts of the toasts on screen. */
const toastTexts = () =>
  page.$$eval('[data-sonner-toast]', (toasts) => toasts.map((toast) => toast.textContent ?? ''));

/** Clicks the Undo button of the toast that reads `text`. */
async function undoFromToast(text) {
  const button = await waitFor(`the toast "${text}" with Undo`, async () => {
    const handle = await page.evaluateHandle(
      (text) =>
        [...document.querySelectorAll('[data-sonner-toast]')]
          .find((toast) => toast.textContent?.includes(text))
          ?.querySelector('button[data-button]') ?? null,
      text,
    );
    return (await handle.jsonValue()) === null ? null : handle;
  });
  await button.click();
}

/** The card of a task by its title, as a puppeteer handle. */
const card = (title) => taskCard(page, title);

const undoKeys = () => pressChord(page, 'Control', 'z');
const redoKeys = () => pressChord(page, 'Control', 'Shift', 'Z');

describe('undo', () => {
  test('Space completes a task, Ctrl+Z puts its file back byte for byte', async () => {
    const name = 'book-dentist-check-up';
    const before = bytes(name);
    await openInbox();
    await selectRow('Book dentist check-up');
    await page.keyboard.press(' ');
    await waitFor('the task done on disk', () => /^status: done$/m.test(bytes(name).toString()));
    // The palette names the step; the list keeps the focus once it closes.
    await pressChord(page, 'Control', 'k');
    await page.waitForSelector(`${byTestId('command-palette')} input`, { visible: true });
    await page.keyboard.type('undo');
    const undoLabel = await waitFor('Undo in the palette', () =>
      page.evaluate(
        () => document.querySelector('[data-command-id="undo"]')?.textContent?.trim() ?? null,
      ),
    );
    assert.match(undoLabel, /Undo Complete “Book dentist check-up”/);
    await pageScreenshot(page, 'undo-palette');
    await page.keyboard.press('Escape');
    await page.focus(LIST);
    await undoKeys();
    await waitFor('the file as it was', () => sameBytes(name, before));
  });

  test('a drag to another project is undone, and redone', async () => {
    const name = 'expense-the-conference-ticket';
    const before = bytes(name);
    await clickSidebarEntry(page, 'area', 'Work');
    await waitForText(page, 'header-title', 'Work');
    await click(page, 'view-mode-kanban');
    await page.waitForSelector(byTestId('board-lane'), { visible: true });
    // Onto a card of the Billing Migration lane in the same column: the lane alone changes.
    const dragged = await card('Expense the conference ticket');
    const grip = await centre(await dragged.$(byTestId('card-title')));
    const goal = await centre(await card('Write backfill script for 2023 invoices'));
    await dragPointer(page, grip, goal, () =>
      waitFor('a drop target under the card', () =>
        page.evaluate(() => document.querySelector('[data-ringed]') !== null),
      ),
    );
    await waitFor('the task in Billing Migration', () =>
      bytes(name).toString().includes('[[Billing Migration]]'),
    );
    const moved = bytes(name);
    // Focus on the page, not in a field: the app's undo answers.
    await page.evaluate(() => document.activeElement?.blur?.());
    await undoKeys();
    await waitFor('the file as before the drag', () => sameBytes(name, before));
    await redoKeys();
    await waitFor('the file as after the drag', () => sameBytes(name, moved));
    await click(page, 'view-mode-list');
  });

  test('a task moved to the trash comes back from the toast, with no trash entry left', async () => {
    const name = 'try-the-new-ramen-place';
    const before = bytes(name);
    const trashedBefore = trashEntries('files');
    await openInbox();
    await selectRow('Try the new ramen place');
    await pressChord(page, 'Control', 'Backspace');
    await waitFor('the file in the trash', () => !existsSync(taskFile(name)));
    assert.ok(trashEntries('files').some((entry) => entry.startsWith(name)));
    // The toast, in both themes; the pointer over the toasts holds them on screen.
    const toasts = await page.waitForSelector('[data-sonner-toast]', {
      visible: true,
    });
    await toasts.hover();
    await pageScreenshot(page, 'undo-toast-light');
    await setTheme(page, 'dark');
    await pageScreenshot(page, 'undo-toast-dark');
    await setTheme(page, 'light');
    await undoFromToast('Task deleted');
    await waitFor('the file back', () => sameBytes(name, before));
    assert.deepEqual(trashEntries('files'), trashedBefore);
    assert.ok(!trashEntries('info').some((entry) => entry.startsWith(name)));
    await waitFor('the row back in the Inbox', () =>
      page.evaluate(
        (selector) =>
          [...document.querySelectorAll(`${selector} [data-testid="row-title"]`)].some(
            (title) => title.textContent === 'Try the new ramen place',
          ),
        LIST,
      ),
    );
  });

  test('an outside edit to the body between step and undo is kept: only the status goes back', async () => {
    const name = 'sort-out-travel-insurance';
    await openInbox();
    await selectRow('Sort out travel insurance');
    await page.keyboard.press(' ');
    await waitFor('the task done on disk', () => /^status: done$/m.test(bytes(name).toString()));
    const outside = `${bytes(name).toString()}\nAdded by another program.\n`;
    writeFileSync(taskFile(name), outside);
    await undoKeys();
    await waitFor('the status back', () => /^status: inbox$/m.test(bytes(name).toString()));
    const after = bytes(name).toString();
    // The outside line stays, and so does the body the step found.
    assert.ok(after.includes('Added by another program.'), after);
    assert.ok(after.includes('Annual multi-trip, Europe only.'), after);
    assert.doesNotMatch(after, /^completed-at:/m);
  });

  test('an outside edit to the step’s own field refuses the undo, naming the file', async () => {
    const name = 'cancel-unused-streaming-subscription';
    await openInbox();
    await selectRow('Cancel unused streaming subscription');
    await page.keyboard.press(' ');
    await waitFor('the task done on disk', () => /^status: done$/m.test(bytes(name).toString()));
    const outside = bytes(name)
      .toString()
      .replace(/^status: done$/m, 'status: blocked');
    writeFileSync(taskFile(name), outside);
    await undoKeys();
    await waitFor('a toast naming the file', async () =>
      (await toastTexts()).some((text) => text.includes(`${name}.md`)),
    );
    assert.equal(bytes(name).toString(), outside, 'the outside edit stays');
  });
});
