// Files the program could not read are shown to the user: a file broken by another program
// appears in the sidebar's list with its reason and line and its task leaves the views; once
// mended, it leaves the list and the task comes back. A folder past the file limit says so
// (and its list, too large for the web channel, reaches the page by the page scheme).

import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { App, Session, waitFor } from './harness.js';
import {
  byTestId,
  click,
  pageScreenshot,
  sampleVaultProfile,
  setTheme,
  startOnSampleVault,
  waitForText,
} from './frame-support.js';

let session;
before(async () => {
  session = await Session.start();
});
after(async () => {
  await session?.stop();
});

const rowTitles = (page) =>
  page.$$eval(byTestId('row-title'), (rows) => rows.map((row) => row.textContent));

const listedFiles = (page) =>
  page.$$eval(byTestId('attention-file'), (items) =>
    items.map((item) => ({
      path: item.getAttribute('data-path'),
      reason: item.querySelector('[data-testid="attention-reason"]').textContent,
      message: item.querySelector('[data-testid="attention-message"]')?.textContent ?? '',
      actions: item.querySelectorAll('button').length,
      name: item.querySelector('div > div').textContent,
    })),
  );

describe('files that need attention', () => {
  test('a file broken outside is listed with its reason and line; mended, its task returns', async () => {
    const { app, profile } = await startOnSampleVault(session);
    try {
      const page = app.pages.main;
      await click(page, 'nav-inbox');
      await waitFor('the inbox rows', async () =>
        (await rowTitles(page)).includes('Book dentist check-up'),
      );
      assert.equal(await page.$(byTestId('nav-attention')), null);

      const file = join(profile.vault, 'tasks/book-dentist-check-up.md');
      const good = readFileSync(file, 'utf8');
      // An unquoted colon and space inside the title, on the file's second line.
      writeFileSync(
        file,
        good.replace('title: Book dentist check-up', 'title: Dentist: book a check-up'),
      );

      await waitForText(page, 'nav-attention', '1 file needs attention');
      await waitFor(
        'the task gone from the inbox',
        async () => !(await rowTitles(page)).includes('Book dentist check-up'),
      );
      await click(page, 'nav-attention');
      await page.waitForSelector(byTestId('attention-dialog'), { visible: true });
      const [listed] = await listedFiles(page);
      assert.equal(listed.path, file);
      assert.match(listed.reason, /not valid YAML at line 2, column \d+/);

      // The actions hand the file to the system's opener.
      await click(page, 'attention-open');
      await waitFor('the opener called', () => {
        try {
          return readFileSync(session.openerLog, 'utf8').includes(file);
        } catch {
          return false;
        }
      });

      writeFileSync(file, good);
      await waitFor('the list emptied', async () => (await listedFiles(page)).length === 0);
      await page.keyboard.press('Escape');
      await waitFor(
        'the entry gone',
        async () => (await page.$(byTestId('nav-attention'))) === null,
      );
      await waitFor('the task back in the inbox', async () =>
        (await rowTitles(page)).includes('Book dentist check-up'),
      );
    } finally {
      await app.stop();
    }
  });

  test('each listed file says what is wrong with it, a name that is not UTF-8 included', async () => {
    const profile = sampleVaultProfile(session);
    const tasks = join(profile.vault, 'tasks');
    // The name holds the byte 0xFF; a U+FFFD in its place would name another file.
    const strayName = Buffer.concat([
      Buffer.from(join(tasks, 'bad-')),
      Buffer.from([0xff]),
      Buffer.from('-name.md'),
    ]);
    writeFileSync(strayName, '---\ntitle: Stray\nstatus: inbox\n---\n');
    writeFileSync(join(tasks, 'no-title.md'), '---\nstatus: inbox\n---\n');
    writeFileSync(join(tasks, 'nul-title.md'), '---\nstatus: inbox\ntitle: Buy\u0000Tea\n---\n');
    // A byte-order mark before the front matter is no reason to leave a task out.
    writeFileSync(
      join(tasks, 'marked.md'),
      '\ufeff---\ntitle: Marked by its editor\nstatus: inbox\n---\n',
    );
    const app = new App(session, profile);
    try {
      await app.start();
      const page = app.pages.main;
      await click(page, 'nav-inbox');
      await waitFor('the marked task in the inbox', async () =>
        (await rowTitles(page)).includes('Marked by its editor'),
      );
      await waitForText(page, 'nav-attention', '3 files need attention');
      await click(page, 'nav-attention');
      await page.waitForSelector(byTestId('attention-dialog'), { visible: true });
      const listed = await waitFor('the three files', async () => {
        const files = await listedFiles(page);
        return files.length === 3 ? files : null;
      });
      const byPath = Object.fromEntries(listed.map((file) => [file.path, file]));

      const stray = byPath[join(tasks, 'bad-\\xFF-name.md')];
      assert.equal(stray.reason, 'The file name is not UTF-8 text');
      assert.match(stray.message, /byte 0xFF at position 5 of the name/);
      assert.equal(stray.name, 'bad-\\xFF-name.md');
      assert.equal(stray.actions, 0, 'no opener reaches a file by an escaped name');

      const untitled = byPath[join(tasks, 'no-title.md')];
      assert.match(untitled.reason, /lacks a field/);
      assert.equal(untitled.message, 'The required field title is missing');
      assert.equal(untitled.actions, 2);

      const nul = byPath[join(tasks, 'nul-title.md')];
      assert.match(nul.reason, /not valid YAML at line 3, column 11/);
      assert.match(nul.message, /^control character U\+0000 \(NUL\)/);

      for (const theme of ['light', 'dark']) {
        await setTheme(page, theme);
        await pageScreenshot(page, `attention-reasons-${theme}`);
      }
      await setTheme(page, 'light');
    } finally {
      await app.stop();
    }
  });

  test('a folder past the file limit says that one file was not loaded', async () => {
    const profile = session.newProfile();
    const vault = join(profile.home, 'many');
    const tasks = join(vault, 'tasks');
    for (const dir of ['tasks', 'projects', 'areas'])
      mkdirSync(join(vault, dir), { recursive: true });
    for (let i = 0; i < 10001; i++) {
      writeFileSync(
        join(tasks, `t${String(i).padStart(5, '0')}.md`),
        `---\ntitle: Task ${i}\nstatus: done\n---\n`,
      );
    }
    session.writePreferences(profile, {
      tasksDir: tasks,
      projectsDir: join(vault, 'projects'),
      areasDir: join(vault, 'areas'),
    });
    const app = new App(session, profile);
    try {
      await app.start();
      const page = app.pages.main;
      await waitForText(page, 'nav-attention', '1 file needs attention');
      await click(page, 'nav-attention');
      const listed = await waitFor('the listed file', async () => (await listedFiles(page))[0]);
      assert.match(listed.reason, /more than 10,000 files/);

      // A list this large (about 1.5 MB) comes by its own address, which is read once.
      const list = await app.invoke('main', 'list_tasks');
      assert.equal(list.value.length, 10000);
      assert.match(list.path, /^~answer\/[0-9a-f]{32}$/);
      const again = await page.evaluate(
        (path) =>
          new Promise((resolve) => {
            const request = new XMLHttpRequest();
            request.open('GET', path);
            request.onload = () => resolve(request.status);
            request.onerror = () => resolve('refused');
            request.send();
          }),
        list.path,
      );
      assert.notEqual(again, 200);
    } finally {
      await app.stop();
    }
  });
});
