// Keys and menus act on what the user points at, on the real program over the sample vault:
// keys typed in the palette and quick search stay in the field, each entity has its own context
// menu and the web engine's never shows, Ctrl+N then Escape leaves no file, quick search opens
// at its best match and hands the keyboard to the list, Escape leaves the detail panel for the
// list, the status menu starts on the current status, and old recovery files go at start.

import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readdirSync, readFileSync, utimesSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { App, Session, waitFor } from './harness.js';
import {
  blurFocus,
  byTestId,
  click,
  clickSidebarEntry,
  openContextMenu,
  pressChord,
  sampleVaultProfile,
  sidebarEntry,
  taskRow,
  waitForText,
} from './frame-support.js';

let session;
let app;
let profile;
let page;

const tasksDir = () => join(profile.vault, 'tasks');
const taskFiles = () => readdirSync(tasksDir()).filter((name) => name.endsWith('.md'));
const recoveryDir = () => join(profile.appData, 'recovery');

before(async () => {
  session = await Session.start();
  profile = sampleVaultProfile(session);
  const write = (name, fields) =>
    writeFileSync(
      join(tasksDir(), `${name}.md`),
      `---\n${Object.entries(fields)
        .map(([key, value]) => `${key}: ${value}`)
        .join('\n')}\n---\n`,
    );
  write('keys-target', { title: 'Keys target', status: 'inbox' });
  write('status-target', { title: 'Status target', status: 'in-progress' });
  // For "paint", the best matches are the walls; a title that holds the letters far apart
  // ranks last, yet was the best (and newest) match while only "p" was typed.
  for (let i = 1; i <= 14; i++) {
    write(`paint-wall-${i}`, {
      title: `Paint wall ${i}`,
      status: 'ready',
      'updated-at': `2026-01-${String(i).padStart(2, '0')}T09:00:00Z`,
    });
  }
  write('scattered', {
    title: 'Pxaxixnxt the scattered one',
    status: 'ready',
    'updated-at': '2026-06-01T09:00:00Z',
  });
  // A recovery document three weeks old and one of today: the first goes at start.
  mkdirSync(recoveryDir(), { recursive: true });
  writeFileSync(join(recoveryDir(), 'crash-old.json'), '{}');
  const threeWeeksAgo = new Date(Date.now() - 21 * 24 * 3600 * 1000);
  utimesSync(join(recoveryDir(), 'crash-old.json'), threeWeeksAgo, threeWeeksAgo);
  writeFileSync(join(recoveryDir(), 'crash-new.json'), '{}');

  app = new App(session, profile);
  await app.start();
  page = app.pages.main;
  page.on('pageerror', (error) => console.error('page error:', error.message));
  await page.setViewport({ width: 1400, height: 900 });
  await waitForText(page, 'header-title', 'Today');
});

after(async () => {
  await app?.stop();
  await session?.stop();
});

const chord = (...keys) => pressChord(page, ...keys);
const blur = () => blurFocus(page);

/** A round trip through the shell: a key the page acted on has shown its effect by then. */
const settle = () => app.invoke('main', 'plugin:app|name');

const toastTexts = () =>
  page.evaluate(() => [...document.querySelectorAll('[data-sonner-toast]')].map((t) => t.textContent));

const fieldValue = (testId) =>
  page.evaluate((selector) => document.querySelector(`${selector} input`)?.value ?? null, byTestId(testId));

const rowOf = (title) => taskRow(page, title);

/** The title of the selected row of the focused list, or null when focus is not on a list. */
const focusedRowTitle = () =>
  page.evaluate(() => {
    const list = document.activeElement;
    if (list?.getAttribute('data-testid') !== 'task-list') return null;
    const row = document.getElementById(list.getAttribute('aria-activedescendant') ?? '');
    if (row?.getAttribute('aria-selected') !== 'true') return null;
    return row.querySelector('[data-testid="row-title"]')?.textContent.trim() ?? null;
  });

async function openInInbox(title) {
  await click(page, 'nav-inbox');
  await waitForText(page, 'header-title', 'Inbox');
  await (await rowOf(title)).click();
  await waitFor(`the panel showing "${title}"`, () =>
    page.evaluate(
      (title) => document.querySelector('[data-testid="detail-title"]')?.value === title,
      title,
    ),
  );
  await blur();
}

/** What the clipboard holds, pasted into quick search's field. */
async function clipboardText() {
  await blur();
  await chord('Control', 'p');
  await page.waitForSelector(`${byTestId('quick-search')} input`, { visible: true });
  await chord('Control', 'v');
  const text = await waitFor('the pasted text', async () => (await fieldValue('quick-search')) || null);
  await page.keyboard.press('Escape');
  await waitFor('quick search closed', async () => (await fieldValue('quick-search')) === null);
  return text;
}

const menusShown = () => app.log.split('Context menu shown:').length - 1;

function lastMenuLabels() {
  const lines = app.log.split('\n').filter((line) => line.includes('Context menu shown:'));
  const line = lines[lines.length - 1];
  const items = JSON.parse(line.slice(line.indexOf('Context menu shown:') + 19).trim());
  return items.map((item) => (item.separator ? '---' : item.label));
}

/** The context menu of a project's or an area's entry. */
const entityMenu = (kind) => [
  'Show in Files',
  'Open in Default App',
  ...(kind === 'area' ? ['New Project', 'Rename…', 'Delete Area…'] : ['Rename…', 'Delete Project…']),
  '---',
  'Copy Path',
  'Copy Local URL',
  'Copy as Markdown',
];

/** Right-clicks the element, checks the menu is the entity's, and chooses Copy Path. */
async function copyPathFromMenu(element, what, kind = 'project') {
  const before = menusShown();
  await openContextMenu(element);
  await waitFor(`the menu of ${what}`, () => menusShown() > before);
  const labels = entityMenu(kind);
  assert.deepEqual(lastMenuLabels(), labels, what);
  // The keyboard passes over separators: one Down per item up to Copy Path.
  const steps = labels.filter((label) => label !== '---').indexOf('Copy Path') + 1;
  await session.x('xdotool', 'key', ...Array(steps).fill('Down'), 'Return');
  await waitFor('the path toast', async () =>
    (await toastTexts()).some((text) => text.includes('Path copied to clipboard')),
  );
  return clipboardText();
}

describe('keys in the palette and quick search', () => {
  test('edit the field and never act on the open task', async () => {
    await openInInbox('Keys target');
    const files = taskFiles();
    const text = readFileSync(join(tasksDir(), 'keys-target.md'), 'utf8');
    const toastsBefore = await toastTexts();

    await chord('Control', 'k');
    await page.waitForSelector(`${byTestId('command-palette')} input`, { visible: true });
    await page.keyboard.type('toggle side');
    await chord('Control', 'Backspace');
    await waitFor('the word deleted', async () => (await fieldValue('command-palette')) === 'toggle ');
    // Ctrl+C copies the field's selected text, not the task's title.
    await chord('Control', 'a');
    await chord('Control', 'c');
    // The caret to the end (the list takes End for itself).
    await page.keyboard.press('ArrowRight');
    await chord('Control', 'v');
    await waitFor(
      'the selection pasted',
      async () => (await fieldValue('command-palette')) === 'toggle toggle ',
    );
    for (const key of ["'", 't', 'd', 's', 'w']) await chord('Control', key);
    await settle();
    assert.equal(await fieldValue('command-palette'), 'toggle toggle ');
    // Ctrl+K, the palette's own chord, still closes it from its field.
    await chord('Control', 'k');
    await waitFor('the palette closed', async () => (await fieldValue('command-palette')) === null);

    await chord('Control', 'p');
    await page.waitForSelector(`${byTestId('quick-search')} input`, { visible: true });
    await page.keyboard.type('keys target');
    await chord('Control', 'Backspace');
    await waitFor('the word deleted', async () => (await fieldValue('quick-search')) === 'keys ');
    for (const key of ['Backspace', "'", 't', 'd', 's', 'c']) await chord('Control', key);
    await settle();
    await page.keyboard.press('Escape');

    assert.deepEqual(taskFiles().sort(), files.sort());
    assert.equal(readFileSync(join(tasksDir(), 'keys-target.md'), 'utf8'), text);
    assert.deepEqual(
      (await toastTexts()).filter((t) => !toastsBefore.includes(t)),
      [],
    );
  });
});

describe('context menus', () => {
  test('a project in the sidebar, under an area and under No Area, offers its own menu', async () => {
    const shed = await copyPathFromMenu(
      await sidebarEntry(page, 'project', 'Garden Shed'),
      'Garden Shed',
    );
    assert.equal(shed, join(profile.vault, 'projects', 'garden-shed.md'));
    const reading = await copyPathFromMenu(
      await sidebarEntry(page, 'project', 'Reading List'),
      'Reading List',
    );
    assert.equal(reading, join(profile.vault, 'projects', 'reading-list.md'));
  });

  test('the header of an area page and of a project page offers that entity', async () => {
    await clickSidebarEntry(page, 'area', 'Home');
    await waitForText(page, 'header-title', 'Home');
    const home = await copyPathFromMenu(
      await page.$(byTestId('header-title')),
      'the Home header',
      'area',
    );
    assert.equal(home, join(profile.vault, 'areas', 'home.md'));
    await clickSidebarEntry(page, 'project', 'Garden Shed');
    await waitForText(page, 'header-title', 'Garden Shed');
    const shed = await copyPathFromMenu(
      await page.$(byTestId('header-title')),
      'the Garden Shed header',
    );
    assert.equal(shed, join(profile.vault, 'projects', 'garden-shed.md'));
  });
});

describe('creating and leaving', () => {
  test('Ctrl+N then Escape with no row selected leaves no file', async () => {
    await click(page, 'nav-inbox');
    await waitForText(page, 'header-title', 'Inbox');
    await rowOf('Keys target');
    await blur();
    const before = taskFiles();
    await chord('Control', 'n');
    await page.waitForSelector(byTestId('row-title-input'), { visible: true });
    const added = await waitFor('the new file', () => {
      const now = taskFiles().filter((file) => !before.includes(file));
      return now.length === 1 ? now[0] : null;
    });
    await page.keyboard.press('Escape');
    await waitFor(`${added} removed`, () => !taskFiles().includes(added));
    assert.deepEqual(taskFiles().sort(), [...before].sort());
  });

  test('quick search opens at its best match and hands the keyboard to the list', async () => {
    await blur();
    await chord('Control', 'p');
    await page.waitForSelector(`${byTestId('quick-search')} input`, { visible: true });
    await page.keyboard.type('paint', { delay: 120 });
    await waitFor('the results for "paint"', () =>
      page.evaluate(
        () => document.querySelector('[data-results-for]')?.getAttribute('data-results-for') === 'paint',
      ),
    );
    const shown = await page.evaluate(() => {
      const list = document.querySelector('[data-results-for]');
      const first = list.querySelector('[data-task-result]');
      return {
        scrollTop: list.scrollTop,
        firstTitle: first.textContent,
        firstHighlighted: first.getAttribute('aria-selected') === 'true',
      };
    });
    assert.equal(shown.scrollTop, 0);
    assert.match(shown.firstTitle, /^Paint wall/);
    assert.ok(shown.firstHighlighted, 'the best match is highlighted');
    const title = shown.firstTitle.match(/^Paint wall \d+/)[0];

    await page.keyboard.press('Enter');
    await waitForText(page, 'header-title', 'No Area');
    await waitFor('its row selected in the focused list', async () => (await focusedRowTitle()) === title);
    await page.keyboard.press('ArrowDown');
    await waitFor('the arrows move on from it', async () => {
      const now = await focusedRowTitle();
      return now !== null && now !== title;
    });
  });

  test('Escape in the detail panel, and the palette, return the focus to the row', async () => {
    await openInInbox('Keys target');
    await page.click(byTestId('detail-title'));
    await page.keyboard.press('Escape');
    await waitFor('the row focused', async () => (await focusedRowTitle()) === 'Keys target');

    await page.click(byTestId('detail-title'));
    await chord('Control', 'k');
    await page.waitForSelector(`${byTestId('command-palette')} input`, { visible: true });
    await page.keyboard.type('task in list');
    await page.waitForSelector('[data-command-id="focus-task-row"]', { visible: true });
    await page.keyboard.press('Enter');
    await waitFor('the row focused again', async () => (await focusedRowTitle()) === 'Keys target');
  });

  test('the status menu starts on the current status', async () => {
    await blur();
    await chord('Control', 'p');
    await page.waitForSelector(`${byTestId('quick-search')} input`, { visible: true });
    await page.keyboard.type('status target');
    await page.waitForSelector('[data-task-result]', { visible: true });
    await page.keyboard.press('Enter');
    await waitFor('its row focused', async () => (await focusedRowTitle()) === 'Status target');
    await chord('Control', 's');
    const focused = () => page.evaluate(() => document.activeElement?.getAttribute('data-testid'));
    await waitFor('the current status focused', async () => (await focused()) === 'status-option-in-progress');
    await page.keyboard.press('ArrowDown');
    await waitFor('the next status', async () => (await focused()) === 'status-option-blocked');
    await page.keyboard.press('Enter');
    await waitFor('blocked on disk', () =>
      /^status: blocked$/m.test(readFileSync(join(tasksDir(), 'status-target.md'), 'utf8')),
    );
  });
});

describe('start-up', () => {
  test('removes recovery files older than a week and keeps the others', async () => {
    await waitFor('the old file removed', () => !existsSync(join(recoveryDir(), 'crash-old.json')));
    assert.ok(existsSync(join(recoveryDir(), 'crash-new.json')));
  });
});

describe('the detail panel', () => {
  test('offers the task menu around its controls and none on them', async () => {
    await openInInbox('Keys target');
    await page.evaluate(() => {
      const bridge = window.__e2eBridge;
      const forward = bridge.invoke;
      window.__menuRequests = 0;
      bridge.invoke = (callId, command, argsJson) => {
        if (command === 'plugin:menu|popup') window.__menuRequests += 1;
        return forward(callId, command, argsJson);
      };
    });
    // A menu is asked for while the right click is dispatched, or never.
    const requested = await page.evaluate((selector) => {
      const before = window.__menuRequests;
      const pill = document.querySelector(selector);
      const cancelled = !pill.dispatchEvent(
        new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2 }),
      );
      return { cancelled, menus: window.__menuRequests - before };
    }, `${byTestId('task-detail')} ${byTestId('status-picker')}`);
    assert.deepEqual(requested, { cancelled: true, menus: 0 });
    const before = menusShown();
    await openContextMenu(await page.$(byTestId('detail-footer')));
    await waitFor('the task menu of the panel', () => menusShown() > before);
    assert.ok(lastMenuLabels().includes('Delete Task'));
    await session.x('xdotool', 'key', 'Escape');
  });
});

// Last: the menus requested here are held back, so no other menu can show after it.
describe('the web engine menu', () => {
  test('no right click outside a text field leaves the engine its menu', async () => {
    // Menus this sweep opens are held back instead of shown; what matters is the default.
    await page.evaluate(() => {
      const bridge = window.__e2eBridge;
      const forward = bridge.invoke;
      window.__heldMenus = 0;
      bridge.invoke = (callId, command, argsJson) => {
        if (command !== 'plugin:menu|popup') return forward(callId, command, argsJson);
        window.__heldMenus += 1;
      };
    });
    const sweep = () =>
      page.evaluate(() => {
        const isText = (element) =>
          element instanceof HTMLTextAreaElement ||
          element instanceof HTMLSelectElement ||
          (element instanceof HTMLInputElement &&
            !['button', 'checkbox', 'radio', 'range', 'submit', 'reset', 'color', 'file', 'image', 'hidden'].includes(
              element.type,
            )) ||
          (element instanceof HTMLElement && element.isContentEditable);
        const leftOpen = [];
        const all = [...document.querySelectorAll('body *')].filter((element) => !isText(element));
        for (const element of all) {
          const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2 });
          if (element.dispatchEvent(event)) {
            leftOpen.push(`${element.tagName.toLowerCase()}${element.dataset.testid ? `[${element.dataset.testid}]` : ''}`);
          }
        }
        return { checked: all.length, leftOpen };
      });
    for (const show of [
      () => openInInbox('Keys target'),
      () => clickSidebarEntry(page, 'area', 'Home'),
      () => clickSidebarEntry(page, 'project', 'Garden Shed'),
    ]) {
      await show();
      await settle();
      const { checked, leftOpen } = await sweep();
      assert.ok(checked > 100, `only ${checked} elements`);
      assert.deepEqual(leftOpen, []);
    }
  });
});
