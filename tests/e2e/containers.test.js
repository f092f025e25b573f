// Areas and projects made, renamed and deleted in the real program over the sample vault, from
// the keyboard: a new area, a project in it and a task in that project, each file named after
// the title typed; a project renamed with every file that refers to it changed in that one
// line (and its `updated-at`); an area deleted after a confirmation, its projects and its own
// tasks then under No Area. One program start serves the whole file: each case works on
// entities of its own.

import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { Session, waitFor } from './harness.js';
import {
  blurFocus,
  byTestId,
  pageScreenshot,
  pressChord,
  setTheme,
  sidebarEntry,
  startOnSampleVault,
  textOf,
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
  await page.waitForSelector(byTestId('sidebar-tree'), { visible: true });
});
after(async () => {
  await app?.stop();
  await session?.stop();
});

const folder = (kind) => join(profile.vault, kind);
const files = (kind) => readdirSync(folder(kind)).filter((name) => name.endsWith('.md'));
const read = (kind, name) => readFileSync(join(folder(kind), name), 'utf8');
const snapshot = (kind) => Object.fromEntries(files(kind).map((name) => [name, read(kind, name)]));

/** Runs a command through the palette, typed as the user would. */
async function runFromPalette(label) {
  await blurFocus(page);
  await pressChord(page, 'Control', 'k');
  await page.waitForSelector(`${byTestId('command-palette')} input`, { visible: true });
  await page.keyboard.type(label);
  await waitFor(`"${label}" in the palette`, () =>
    page.evaluate(
      (label) =>
        [...document.querySelectorAll('[data-command-id]')].some((item) =>
          item.textContent.includes(label),
        ),
      label,
    ),
  );
  await page.keyboard.press('Enter');
}

/** Types a title into the page header's title field, which must have the focus. */
async function typeHeaderTitle(title) {
  await page.waitForSelector(byTestId('header-title-input'), { visible: true });
  await waitFor('the title field focused', () =>
    page.$eval(byTestId('header-title-input'), (input) => document.activeElement === input),
  );
  await page.keyboard.type(title);
  await page.keyboard.press('Enter');
  await waitForText(page, 'header-title', title);
}

/** Focuses an element as the keyboard would, so that it shows its focus ring. */
async function keyboardFocus(selector) {
  // A key pressed first makes the page draw the ring for a focus moved by a script.
  await page.keyboard.press('Shift');
  await page.$eval(selector, (element) => element.focus());
}

/** Screenshots of the page as it is now, in the light and the dark theme. */
async function themedShots(name) {
  for (const theme of ['light', 'dark']) {
    await setTheme(page, theme);
    await pageScreenshot(page, `${name}-${theme}`);
  }
  await setTheme(page, 'light');
}

/** The lines that differ between two texts, `updated-at` (stamped by every edit) aside. */
function changedLines(before, after) {
  const lines = (text) => text.split('\n').filter((line) => !line.startsWith('updated-at:'));
  const a = lines(before);
  const b = lines(after);
  assert.equal(a.length, b.length, `the line count changed:\n${after}`);
  return a.flatMap((line, i) => (line === b[i] ? [] : [[line, b[i]]]));
}

describe('areas and projects', () => {
  test('an area, a project in it and a task in that, all from the keyboard', async () => {
    await runFromPalette('New Area');
    await typeHeaderTitle('Allotment');
    await waitFor('areas/allotment.md', () => existsSync(join(folder('areas'), 'allotment.md')));
    assert.match(read('areas', 'allotment.md'), /^title: Allotment$/m);
    assert.deepEqual(
      files('areas').filter((name) => name.startsWith('untitled')),
      [],
      'no file keeps the empty title\'s name',
    );

    // On the area's page, a new project goes into that area.
    await runFromPalette('New Project');
    await typeHeaderTitle('Raised Beds');
    await waitFor('projects/raised-beds.md', () =>
      existsSync(join(folder('projects'), 'raised-beds.md')),
    );
    assert.match(read('projects', 'raised-beds.md'), /^area: '\[\[Allotment\]\]'$/m);
    await sidebarEntry(page, 'project', 'Raised Beds');

    // A task made on the project's page belongs to it and is named after its title.
    await blurFocus(page);
    await pressChord(page, 'Control', 'n');
    await page.waitForSelector(byTestId('row-title-input'), { visible: true });
    await page.keyboard.type('Buy milk');
    await page.keyboard.press('Enter');
    await waitFor('tasks/buy-milk.md', () => existsSync(join(folder('tasks'), 'buy-milk.md')));
    assert.match(read('tasks', 'buy-milk.md'), /^title: Buy milk$/m);
    assert.match(read('tasks', 'buy-milk.md'), /\[\[Raised Beds\]\]/);
    assert.deepEqual(files('tasks').filter((name) => name.startsWith('untitled')), []);

    if (process.env.PELLIX_COMMAND_SHOTS) {
      for (const theme of ['light', 'dark']) {
        await setTheme(page, theme);
        await pageScreenshot(page, `containers-project-page-${theme}`);
      }
      await page.click(byTestId('header-title'));
      await page.waitForSelector(byTestId('header-title-input'), { visible: true });
      for (const theme of ['light', 'dark']) {
        await setTheme(page, theme);
        await pageScreenshot(page, `containers-title-editing-${theme}`);
      }
      await page.keyboard.press('Escape');
      await waitForText(page, 'header-title', 'Raised Beds');
      await setTheme(page, 'light');
      // Keyboard focus on the editable title and on each of the sidebar's "+" buttons.
      for (const testId of ['header-title', 'nav-add-orphan-project', 'nav-add-area']) {
        await keyboardFocus(byTestId(testId));
        await themedShots(`containers-focus-${testId}`);
      }
      await keyboardFocus('[data-testid^="nav-add-project-"]');
      await themedShots('containers-focus-nav-add-project');
      await blurFocus(page);
    }
  });

  test('Escape on a new project with no title abandons it', async () => {
    const before = files('projects');
    await runFromPalette('New Project');
    await page.waitForSelector(byTestId('header-title-input'), { visible: true });
    await waitFor('the new file', () => files('projects').length === before.length + 1);
    await page.keyboard.press('Escape');
    await waitFor('the new file removed', () => files('projects').length === before.length);
    assert.deepEqual(files('projects').sort(), [...before].sort());
  });

  test('renaming a project changes each referring file in its reference line alone', async () => {
    const tasksBefore = snapshot('tasks');
    const projectBefore = read('projects', 'garden-shed.md');
    await (await sidebarEntry(page, 'project', 'Garden Shed')).click();
    await waitForText(page, 'header-title', 'Garden Shed');
    await blurFocus(page);
    await page.keyboard.press('F2');
    await page.waitForSelector(byTestId('header-title-input'), { visible: true });
    await pressChord(page, 'Control', 'a');
    await typeHeaderTitle('Tool Shed');
    await waitFor('the project file retitled', () =>
      /^title: Tool Shed$/m.test(read('projects', 'garden-shed.md')),
    );
    // The user named this file: it keeps its name.
    assert.deepEqual(changedLines(projectBefore, read('projects', 'garden-shed.md')), [
      ['title: Garden Shed', 'title: Tool Shed'],
    ]);
    const tasksAfter = snapshot('tasks');
    const changed = Object.keys(tasksBefore).filter((name) => tasksBefore[name] !== tasksAfter[name]);
    assert.deepEqual(changed.sort(), ['buy-roofing-felt.md', 'measure-the-shed-roof.md']);
    for (const name of changed) {
      const lines = changedLines(tasksBefore[name], tasksAfter[name]);
      assert.equal(lines.length, 1, `${name}: ${JSON.stringify(lines)}`);
      assert.match(lines[0][0], /\[\[Garden Shed\]\]/);
      assert.equal(lines[0][1], lines[0][0].replace('Garden Shed', 'Tool Shed').replace(/"/g, "'"));
    }
    // The tasks still belong to it.
    await waitFor('the tasks on the renamed page', () =>
      page.evaluate(
        () => document.querySelectorAll('[data-testid="row-title"]').length === 2,
      ),
    );
  });

  test('deleting an area asks first, then its projects and tasks show under No Area', async () => {
    await (await sidebarEntry(page, 'area', 'Home')).click();
    await waitForText(page, 'header-title', 'Home');
    if (process.env.PELLIX_COMMAND_SHOTS) await themedShots('containers-area-page');
    await runFromPalette('Delete Area');
    await page.waitForSelector(byTestId('confirm-dialog'), { visible: true });
    const message = await textOf(page, 'confirm-dialog');
    assert.match(message, /projects: 2/);
    if (process.env.PELLIX_COMMAND_SHOTS) await themedShots('containers-delete-area');
    // Cancel has the focus; Tab reaches the button that deletes.
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    await waitFor('areas/home.md gone', () => !existsSync(join(folder('areas'), 'home.md')));
    await waitFor('the projects under No Area', () =>
      page.evaluate(() => {
        const group = document.querySelector('[data-testid="sidebar-no-area-group"]');
        const titles = [...group.querySelectorAll('[data-testid^="nav-project-"]')].map((entry) =>
          entry.textContent.trim(),
        );
        return titles.includes('Tool Shed') && titles.includes('Move to Fibre');
      }),
    );
    // Their references stay as they were.
    assert.match(read('projects', 'move-to-fibre.md'), /^area: "\[\[Home\]\]"$/m);
    assert.match(read('tasks', 'pay-council-tax.md'), /^area: "\[\[Home\]\]"$/m);

    // The area's own tasks, of every status, are No Area's loose tasks now.
    await page.click(byTestId('nav-no-area'));
    await page.waitForSelector(byTestId('no-area-view'), { visible: true });
    const homeTasks = [
      'Back up photo library',
      'Call the landlord about the boiler',
      'Clean out the gutters',
      'Fix dripping kitchen tap',
      'Look into solar panels',
      'Pay council tax',
    ];
    await waitFor("the area's tasks among the loose tasks", () =>
      page.evaluate((homeTasks) => {
        const section = document.querySelector('[data-section-id="__loose-tasks-orphan__"]');
        const titles = [...(section?.querySelectorAll('[data-testid="row-title"]') ?? [])].map(
          (title) => title.textContent.trim(),
        );
        return homeTasks.every((title) => titles.includes(title));
      }, homeTasks),
    );
    if (process.env.PELLIX_COMMAND_SHOTS) {
      for (const theme of ['light', 'dark']) {
        await setTheme(page, theme);
        await pageScreenshot(page, `containers-sidebar-${theme}`);
      }
      await setTheme(page, 'light');
    }
  });
});
