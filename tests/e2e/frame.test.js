// The main window's frame on the real program over the sample vault: title bar, the three
// panels and their limits, navigation with history, the theme reaching the quick entry
// window, and how the page's cache follows outside edits and the echoes of its own writes.

import assert from 'node:assert/strict';
import { readFileSync, renameSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { animationsSettled, Session, waitFor } from './harness.js';
import {
  byTestId,
  click,
  clickSidebarEntry,
  desktopScreenshot,
  pageScreenshot,
  rectOf,
  recordCommands,
  startOnSampleVault,
  textOf,
  waitForText,
} from './frame-support.js';

const LIST_COMMANDS = ['list_tasks', 'list_projects', 'list_areas'];

let session;
before(async () => {
  session = await Session.start();
});
after(async () => {
  await session?.stop();
});

async function withSampleVault(body, preferences) {
  const { app, profile } = await startOnSampleVault(session, preferences);
  try {
    await body(app, profile);
  } finally {
    await app.stop();
  }
}

const isDisabled = (page, testId) => page.$eval(byTestId(testId), (element) => element.disabled);

const rootTheme = (page) =>
  page.evaluate(() =>
    [...document.documentElement.classList].filter((c) => /^(light|dark)$/.test(c)),
  );

/** Panel widths as percentages of the panel row. */
async function panelShares(page) {
  const row = await rectOf(page, 'title-bar');
  const share = async (id) => {
    const rect = await rectOf(page, id);
    return rect ? (100 * rect.width) / row.width : null;
  };
  return {
    left: await share('panel-left'),
    main: await share('panel-main'),
    right: await share('panel-right'),
  };
}

/** Drags a resize handle horizontally to the given x (CSS pixels). */
async function dragHandle(page, testId, toX) {
  const handle = await rectOf(page, testId);
  const y = handle.y + handle.height / 2;
  await page.mouse.move(handle.x + handle.width / 2, y);
  await page.mouse.down();
  await page.mouse.move(toX, y, { steps: 12 });
  await page.mouse.up();
}

const near = (actual, expected, tolerance, what) =>
  assert.ok(
    Math.abs(actual - expected) <= tolerance,
    `${what}: ${actual} is not ${expected}±${tolerance}`,
  );

describe('main window frame', () => {
  test('renders the title bar, three panels and the header over the sample vault', async () => {
    await withSampleVault(async (app) => {
      const page = app.pages.main;
      const bar = await rectOf(page, 'title-bar');
      assert.equal(bar.height, 32);
      // Linux gets the caption buttons too: the window has no system frame.
      for (const id of ['caption-minimize', 'caption-maximize', 'caption-close']) {
        const button = await rectOf(page, id);
        assert.ok(button, `${id} is missing`);
        assert.deepEqual({ width: button.width, height: button.height }, { width: 48, height: 32 });
      }
      assert.equal(await textOf(page, 'title-bar-title'), 'Tasks');

      const shares = await panelShares(page);
      near(shares.left, 20, 1, 'left panel');
      near(shares.main, 50, 1, 'main panel');
      near(shares.right, 30, 1, 'right panel');
      assert.equal((await rectOf(page, 'main-header')).height, 56);
      assert.equal(await isDisabled(page, 'nav-back'), true);
      assert.equal(await isDisabled(page, 'nav-forward'), true);
      assert.equal(await page.$(byTestId('view-mode-switch')), null, 'Today has no view modes');

      // Active areas with their active projects; the archived area stays out.
      const sidebar = await waitFor('the areas in the sidebar', async () => {
        const titles = await page.$$eval(
          '[data-testid^="nav-area-"]:not([data-testid^="nav-area-toggle-"])',
          (all) => all.map((element) => element.textContent.trim()),
        );
        return titles.length > 0 ? titles : null;
      });
      assert.deepEqual([...sidebar].sort(), ['Health', 'Home', 'Work']);
      const projects = await page.$$eval('[data-testid^="nav-project-"]', (all) =>
        all.map((element) => element.textContent.trim()),
      );
      assert.ok(projects.includes('Billing Migration'), `projects: ${projects}`);
    });
  });

  test('navigates between views and goes back and forward through the history', async () => {
    await withSampleVault(async (app) => {
      const page = app.pages.main;
      const title = (expected) => waitForText(page, 'header-title', expected);
      const modes = () =>
        page.$$eval(`${byTestId('view-mode-switch')} [role="radio"]`, (all) =>
          all.map((element) => element.getAttribute('aria-label')),
        );

      await click(page, 'nav-inbox');
      await title('Inbox');
      await click(page, 'nav-this-week');
      await title('This Week');
      assert.deepEqual(await modes(), ['Calendar view', 'Kanban view']);
      await clickSidebarEntry(page, 'area', 'Work');
      await title('Work');
      assert.deepEqual(await modes(), ['List view', 'Kanban view']);
      await clickSidebarEntry(page, 'project', 'Billing Migration');
      await title('Billing Migration');
      assert.equal(await textOf(page, 'project-status'), 'Active');

      // Choosing a mode stores it under the project key; the current one stays pressed.
      await click(page, 'view-mode-kanban');
      await waitFor('kanban pressed', () =>
        page.$eval(byTestId('view-mode-kanban'), (e) => e.getAttribute('aria-checked') === 'true'),
      );
      const stored = await page.evaluate(() =>
        JSON.parse(localStorage.getItem('view-mode-storage')),
      );
      assert.deepEqual(stored, {
        state: { modes: { project: 'kanban' } },
        version: 1,
      });

      await click(page, 'nav-back');
      await title('Work');
      await click(page, 'nav-back');
      await title('This Week');
      assert.equal(await isDisabled(page, 'nav-forward'), false);
      await click(page, 'nav-forward');
      await title('Work');
      await click(page, 'nav-forward');
      await title('Billing Migration');
      assert.equal(await isDisabled(page, 'nav-forward'), true);

      // A new navigation after going back drops the forward history.
      await click(page, 'nav-back');
      await title('Work');
      await click(page, 'nav-today');
      await title('Today');
      assert.equal(await isDisabled(page, 'nav-forward'), true);
      assert.equal(await isDisabled(page, 'nav-back'), false);
    });
  });

  test('sidebar toggles hide their panels and the handles keep the panel limits', async () => {
    await withSampleVault(async (app) => {
      const page = app.pages.main;
      const label = (id) =>
        page.$eval(byTestId(id), (element) => element.getAttribute('aria-label'));
      assert.equal(await label('toggle-left-sidebar'), 'Hide Left Sidebar');

      await click(page, 'toggle-left-sidebar');
      await waitFor('the left panel hidden', async () => !(await rectOf(page, 'panel-left')));
      assert.equal(await label('toggle-left-sidebar'), 'Show Left Sidebar');
      let shares = await panelShares(page);
      // The freed width goes to the others in proportion: 50:30 becomes 62.5:37.5.
      near(shares.main, 62.5, 1.5, 'main without the left sidebar');
      near(shares.main + shares.right, 100, 0.5, 'main and right fill the row');

      await click(page, 'toggle-right-sidebar');
      await waitFor('the right panel hidden', async () => !(await rectOf(page, 'panel-right')));
      assert.equal(await label('toggle-right-sidebar'), 'Show Right Sidebar');
      near((await panelShares(page)).main, 100, 0.5, 'main alone');

      await click(page, 'toggle-left-sidebar');
      await click(page, 'toggle-right-sidebar');
      await waitFor(
        'both panels back',
        async () => (await rectOf(page, 'panel-left')) && (await rectOf(page, 'panel-right')),
      );
      assert.equal(await label('toggle-right-sidebar'), 'Hide Right Sidebar');

      const row = await rectOf(page, 'title-bar');
      const settle = async (probe, what) => {
        let shares;
        await waitFor(what, async () => probe((shares = await panelShares(page))));
        return shares;
      };
      // Each drag goes well past the limit; the panel stops at it.
      await dragHandle(page, 'handle-left', row.x + row.width - 5);
      shares = await settle((s) => s.left > 35 && s.left <= 40.5, 'the left panel at most 40%');
      near(shares.left, 40, 1, 'left panel maximum');
      await dragHandle(page, 'handle-left', row.x + 2);
      shares = await settle((s) => s.left < 20, 'the left panel shrunk');
      near(shares.left, 15, 1, 'left panel minimum');

      await dragHandle(page, 'handle-right', row.x + 2);
      shares = await settle((s) => s.right > 35, 'the right panel grown');
      near(shares.right, 40, 1, 'right panel maximum');
      assert.ok(shares.main >= 29.5, `main ${shares.main}% is below its minimum`);
      await dragHandle(page, 'handle-right', row.x + row.width - 2);
      shares = await settle((s) => s.right < 30, 'the right panel shrunk');
      near(shares.right, 22, 1, 'right panel minimum');
    });
  });

  test('choosing dark in the main window turns the quick entry page dark', async () => {
    await withSampleVault(async (app, profile) => {
      const main = app.pages.main;
      const quick = app.pages['quick-pane'];
      assert.deepEqual(await rootTheme(quick), ['light']);

      await main.keyboard.down('Control');
      await main.keyboard.press('Comma');
      await main.keyboard.up('Control');
      await main.select(byTestId('theme-select'), 'dark');
      await waitFor('the main page dark', async () => (await rootTheme(main))[0] === 'dark');
      await waitFor(
        'the quick entry page dark',
        async () => (await rootTheme(quick))[0] === 'dark',
      );
      const events = await app.events('quick-pane');
      assert.deepEqual(
        events.filter((e) => e.name === 'theme-changed').map((e) => e.payload),
        [{ theme: 'dark' }],
      );
      // The choice is also kept in the preferences file.
      await waitFor('the theme saved', () => {
        const saved = JSON.parse(readFileSync(join(profile.appData, 'preferences.json'), 'utf8'));
        return saved.theme === 'dark';
      });

      await main.select(byTestId('theme-select'), 'light');
      await waitFor(
        'the quick entry page light again',
        async () => (await rootTheme(quick))[0] === 'light',
      );
    });
  });

  test('an outside edit of a task file reaches the page as a change, no list read again', async () => {
    await withSampleVault(async (app, profile) => {
      const page = app.pages.main;
      const recorder = await recordCommands(page);
      const file = join(profile.vault, 'tasks/renew-passport.md');
      const text = readFileSync(file, 'utf8');
      writeFileSync(file, text.replace('title: Renew passport', 'title: Renew passport this week'));

      const delta = await waitFor('the changed task asked for', async () =>
        (await recorder.all()).find(
          (entry) =>
            entry.command === 'get_vault_changes' &&
            entry.ok &&
            entry.result.tasks.some((task) => task.title === 'Renew passport this week'),
        ),
      );
      assert.equal(delta.result.full, false);
      assert.equal(delta.result.tasks.length, 1);
      const names = await recorder.names();
      assert.deepEqual(
        names.filter((name) => LIST_COMMANDS.includes(name)),
        [],
        `sent: ${names}`,
      );
      const announced = (await app.events('main')).filter((e) => e.name === 'vault-changed');
      assert.equal(announced.at(-1).payload.revision, delta.result.revision);
    });
  });

  test('an own write announces nothing: the next outside change is the only event', async () => {
    await withSampleVault(async (app, profile) => {
      const page = app.pages.main;
      await clickSidebarEntry(page, 'project', 'Billing Migration');
      await waitForText(page, 'header-title', 'Billing Migration');
      const recorder = await recordCommands(page);
      const count = async () =>
        (await app.events('main')).filter((e) => e.name === 'vault-changed').length;
      const before = await count();

      await click(page, 'project-status');
      await click(page, 'project-status-blocked');
      await waitForText(page, 'project-status', 'Blocked');
      // Another program saves a file after the write, renamed into place: one notification.
      // The write's own notifications reached the watcher before it, so once this change is
      // announced, an echo of the write would have been too.
      const staged = join(profile.vault, 'fence.md.saving');
      writeFileSync(staged, '---\ntitle: Fence\nstatus: inbox\n---\n');
      renameSync(staged, join(profile.vault, 'tasks', 'fence.md'));
      await waitFor('the outside change announced', async () => (await count()) > before);
      await waitFor('the change applied', async () =>
        (await recorder.all()).some(
          (entry) =>
            entry.command === 'get_vault_changes' && entry.args.since !== null && 'ok' in entry,
        ),
      );
      assert.equal(await count(), before + 1);
      const sent = await recorder.names();
      assert.deepEqual(
        sent.filter((name) =>
          ['update_project', 'get_vault_changes', 'refresh_vault', ...LIST_COMMANDS].includes(name),
        ),
        ['update_project', 'get_vault_changes'],
      );
      const saved = readFileSync(join(profile.vault, 'projects/billing-migration.md'), 'utf8');
      assert.match(saved, /^status: blocked$/m);
    });
  });
});

describe('screenshots', () => {
  test('the frame in light and dark, and the quick entry window', async () => {
    for (const theme of ['light', 'dark']) {
      await withSampleVault(
        async (app) => {
          const page = app.pages.main;
          // The quick entry page follows the stored choice; the main page the preferences.
          await page.evaluate((theme) => localStorage.setItem('ui-theme', theme), theme);
          await clickSidebarEntry(page, 'project', 'Billing Migration');
          await waitForText(page, 'header-title', 'Billing Migration');
          await waitFor(`the ${theme} theme`, async () => (await rootTheme(page))[0] === theme);
          await animationsSettled(page);
          await pageScreenshot(page, `main-${theme}`);

          // What the theme choice sends, so that the already loaded quick entry page follows.
          await page.evaluate(
            (theme) => window.__e2eBridge.emitEvent('theme-changed', JSON.stringify({ theme }), ''),
            theme,
          );
          await app.invoke('main', 'show_quick_pane');
          const quick = app.pages['quick-pane'];
          await quick.waitForSelector(byTestId('quick-entry'), { visible: true });
          await waitFor(
            `the quick pane ${theme}`,
            async () => (await rootTheme(quick))[0] === theme,
          );
          await pageScreenshot(quick, `quick-pane-${theme}`);
          await desktopScreenshot(session, `desktop-${theme}`);

          await page.bringToFront();
          await page.keyboard.down('Control');
          await page.keyboard.press('Comma');
          await page.keyboard.up('Control');
          await page.waitForSelector(byTestId('theme-select'), { visible: true });
          await animationsSettled(page);
          await pageScreenshot(page, `preferences-${theme}`);
        },
        { theme },
      );
    }
  });
});
