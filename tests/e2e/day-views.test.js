// The Today and No Area views on the real program over a vault made for them. Today: which
// open tasks land in which section (and that a task lands in one only), a first heading
// placed above the section's tasks, a drag from "Overdue or Due Today" onto a heading that
// schedules the task for today and appends it, and a section holding only headings. No
// Area: membership by project, and a move to the loose tasks that files the task under no
// project and no area. One program start serves the whole file; tasks change through
// their files, as an outside editor would.

import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { App, Session, waitFor } from './harness.js';
import { byTestId, click, pageScreenshot, setTheme, waitForText } from './frame-support.js';

const pad = (n) => String(n).padStart(2, '0');
const dayText = (offset) => {
  const date = new Date();
  date.setDate(date.getDate() + offset);
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
};
const TODAY = dayText(0);
const YESTERDAY = dayText(-1);

// File name, then the front matter keys in order.
const TASKS = {
  'inbox-today': { title: 'Inbox scheduled today', status: 'inbox', scheduled: TODAY },
  'late-but-scheduled': {
    title: 'Scheduled today, due yesterday',
    status: 'ready',
    scheduled: TODAY,
    due: YESTERDAY,
  },
  overdue: { title: 'Overdue report', status: 'ready', due: YESTERDAY },
  'due-and-available': {
    title: 'Due and available today',
    status: 'in-progress',
    due: TODAY,
    'defer-until': TODAY,
  },
  available: { title: 'Available today', status: 'blocked', 'defer-until': TODAY },
  'done-today': { title: 'Done and scheduled today', status: 'done', scheduled: TODAY },
  timed: { title: 'Scheduled with a time', status: 'ready', scheduled: `${TODAY}T09:00` },
  // A project without an area; one of its tasks names an area of its own.
  'buy-seeds': {
    title: 'Buy seeds',
    status: 'ready',
    area: '"[[Home]]"',
    projects: '\n  - "[[Garden]]"',
  },
  'loose-note': { title: 'Loose note', status: 'ready' },
};

let session;
let app;
let profile;
let page;

const taskFile = (name) => join(profile.vault, 'tasks', `${name}.md`);

function writeTask(name, fields) {
  const lines = Object.entries(fields).map(([key, value]) => `${key}: ${value}`);
  writeFileSync(taskFile(name), `---\n${lines.join('\n')}\n---\n`);
}

/** Rewrites one key of a task file, as an editor outside the program would. */
function setStatus(name, status) {
  const text = readFileSync(taskFile(name), 'utf8');
  writeFileSync(taskFile(name), text.replace(/^status: .*$/m, `status: ${status}`));
}

before(async () => {
  session = await Session.start();
  profile = session.newProfile();
  rmSync(join(profile.vault, 'tasks'), { recursive: true, force: true });
  mkdirSync(join(profile.vault, 'tasks'));
  for (const [name, fields] of Object.entries(TASKS)) writeTask(name, fields);
  writeFileSync(
    join(profile.vault, 'projects', 'garden.md'),
    '---\ntitle: Garden\nstatus: in-progress\n---\n',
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
});
after(async () => {
  await app?.stop();
  await session?.stop();
});

const section = (id) => `[data-section-id="${id}"]`;

/** A section's rows top to bottom: task titles, and headings as "# title". */
const sectionRows = (id) =>
  page.evaluate((selector) => {
    const root = document.querySelector(selector);
    if (!root) return null;
    return [...root.querySelectorAll('[data-testid="task-row"], [data-testid="heading-row"]')]
      .sort((a, b) => Number(a.parentElement.dataset.index) - Number(b.parentElement.dataset.index))
      .map((row) =>
        row.dataset.testid === 'heading-row'
          ? `# ${row.textContent.trim()}`
          : row.querySelector('[data-testid="row-title"]').textContent,
      );
  }, section(id));

async function waitForRows(id, expected) {
  await waitFor(`${id} to list ${JSON.stringify(expected)}`, async () => {
    const rows = await sectionRows(id);
    if (JSON.stringify(rows) === JSON.stringify(expected)) return true;
    throw new Error(`rows ${JSON.stringify(rows)}`);
  });
}

const storedTodayOrder = () =>
  page.evaluate(
    () =>
      JSON.parse(localStorage.getItem('display-order-storage') ?? 'null')?.state
        ?.todaySectionOrder ?? null,
  );

describe('Today', () => {
  test('puts each open task into the first section it matches, and done tasks nowhere', async () => {
    await waitForRows('scheduled-today', [
      'Inbox scheduled today',
      'Scheduled today, due yesterday',
    ]);
    // Within a section, tasks stand in base order: the order of their file names.
    await waitForRows('overdue-due-today', ['Due and available today', 'Overdue report']);
    await waitForRows('became-available-today', ['Available today']);
    const shown = await page.$$eval(byTestId('row-title'), (titles) =>
      titles.map((title) => title.textContent),
    );
    assert.ok(!shown.includes('Done and scheduled today'), `shown: ${shown}`);
    assert.ok(!shown.includes('Scheduled with a time'), `shown: ${shown}`);
    // The task scheduled today but due yesterday carries a red due label.
    const overdueLabel = await page.evaluate(
      (selector) =>
        [...document.querySelectorAll(`${selector} [data-testid="task-row"]`)]
          .find((row) => row.textContent.includes('due yesterday'))
          ?.querySelector('[data-testid="row-due"]')
          ?.hasAttribute('data-overdue'),
      section('scheduled-today'),
    );
    assert.equal(overdueLabel, true);
    assert.equal(await page.$(byTestId('empty-state')), null);

    // The inbox task scheduled today shows in the Inbox as well.
    await click(page, 'nav-inbox');
    await waitForText(page, 'header-title', 'Inbox');
    await waitFor('the inbox row', async () =>
      (
        await page.$$eval(byTestId('row-title'), (titles) => titles.map((t) => t.textContent))
      ).includes('Inbox scheduled today'),
    );
    await click(page, 'nav-today');
    await waitForText(page, 'header-title', 'Today');
  });

  test('the first "Add heading" puts the heading above all of the section\'s tasks', async () => {
    assert.equal(await storedTodayOrder(), null);
    await page.click(`${section('scheduled-today')} button[aria-label="Heading"]`);
    const input = await page.waitForSelector(byTestId('heading-title-input'), { visible: true });
    await input.type('Morning');
    await page.keyboard.press('Enter');
    await waitForRows('scheduled-today', [
      '# Morning',
      'Inbox scheduled today',
      'Scheduled today, due yesterday',
    ]);
    const stored = await storedTodayOrder();
    assert.equal(stored['scheduled-today'].length, 1);
    assert.match(stored['scheduled-today'][0], /^heading:/);
  });

  test('dragging an overdue task onto a heading appends it and schedules it today', async () => {
    const from = await (
      await page.evaluateHandle(
        (selector) =>
          [...document.querySelectorAll(`${selector} [data-testid="task-row"]`)].find((row) =>
            row.textContent.includes('Overdue report'),
          ),
        section('overdue-due-today'),
      )
    ).boundingBox();
    const to = await (
      await page.$(`${section('scheduled-today')} [data-testid="heading-row"]`)
    ).boundingBox();
    await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
    await page.mouse.down();
    await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2 - 12, { steps: 3 });
    await page.waitForSelector(byTestId('drag-preview'), { visible: true });
    await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2, { steps: 15 });
    // Rows slide aside for the gap; the drop goes where the gap settles, at the list's end.
    // A busy machine may draw the move late, so the pointer nudges until it is there.
    let nudge = 1;
    await waitFor('the gap at the end of scheduled-today', async () => {
      nudge = -nudge;
      await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2 + nudge);
      return page.$eval(
        `${section('scheduled-today')} [data-testid="task-list"]`,
        (list) =>
          list.dataset.dropGap !== undefined &&
          Number(list.dataset.dropGap) === list.querySelectorAll('[data-testid="task-row"], [data-testid="heading-row"]').length,
      );
    });
    await page.mouse.up();

    await waitFor('scheduled today in overdue.md', () =>
      new RegExp(`^scheduled: ${TODAY}$`, 'm').test(readFileSync(taskFile('overdue'), 'utf8')),
    );
    // The due date stays: only the scheduled date was set.
    assert.match(readFileSync(taskFile('overdue'), 'utf8'), new RegExp(`^due: ${YESTERDAY}$`, 'm'));
    await waitForRows('scheduled-today', [
      '# Morning',
      'Inbox scheduled today',
      'Scheduled today, due yesterday',
      'Overdue report',
    ]);
    await waitForRows('overdue-due-today', ['Due and available today']);
  });

  test('a section holding only headings shows them and no empty note', async () => {
    for (const name of ['inbox-today', 'late-but-scheduled', 'overdue', 'due-and-available']) {
      setStatus(name, 'done');
    }
    setStatus('available', 'dropped');
    await waitForRows('scheduled-today', ['# Morning']);
    await waitFor('the other sections gone', async () =>
      page.evaluate(
        (a, b) => !document.querySelector(a) && !document.querySelector(b),
        section('overdue-due-today'),
        section('became-available-today'),
      ),
    );
    assert.equal(await page.$(byTestId('empty-state')), null);

    // Without the heading the day is empty and says so.
    await page.click(`${section('scheduled-today')} [data-testid="heading-row"]`);
    await page.keyboard.press('Delete');
    await waitFor('the empty note', () => page.$(byTestId('empty-state')));
    assert.equal(
      await page.$eval(byTestId('empty-state'), (element) => element.textContent),
      'Nothing scheduled for todaySchedule tasks or set due dates to see them here.',
    );
  });
});

describe('No Area', () => {
  const LOOSE = '__loose-tasks-orphan__';
  const listRows = (containerId) =>
    page.evaluate(
      (selector) =>
        [...document.querySelectorAll(`${selector} [data-testid="task-row"]`)]
          .sort(
            (a, b) => Number(a.parentElement.dataset.index) - Number(b.parentElement.dataset.index),
          )
          .map((row) => row.querySelector('[data-testid="row-title"]').textContent),
      `[data-testid="task-list"][data-container-id="${containerId}"]`,
    );

  test('a project task with an area of its own moves to the loose tasks under no area', async () => {
    await click(page, 'nav-no-area');
    await waitForText(page, 'header-title', 'No Area');
    const garden = await waitFor('the Garden group', () =>
      page.$eval('[data-testid="project-task-group"]', (group) => group.dataset.projectId),
    );
    await waitFor('Buy seeds under Garden', async () => {
      const rows = JSON.stringify(await listRows(garden));
      if (rows === '["Buy seeds"]') return true;
      throw new Error(`${garden}: ${rows}`);
    });
    // Every task of the Today tests is a loose task too.
    const loose = await listRows(LOOSE);
    assert.ok(loose.includes('Loose note') && !loose.includes('Buy seeds'), `loose: ${loose}`);

    // Ctrl+Shift+Up moves the selected task to the end of the list above.
    await page.focus(`[data-testid="task-list"][data-container-id="${garden}"]`);
    await page.keyboard.press('ArrowDown');
    await page.keyboard.down('Control');
    await page.keyboard.down('Shift');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.up('Shift');
    await page.keyboard.up('Control');
    await waitFor('no project or area in buy-seeds.md', () => {
      const text = readFileSync(taskFile('buy-seeds'), 'utf8');
      return !/^projects:/m.test(text) && !/^area:/m.test(text);
    });
    await waitFor(
      'Buy seeds last among the loose tasks',
      async () => JSON.stringify(await listRows(LOOSE)) === JSON.stringify([...loose, 'Buy seeds']),
    );
    await page.waitForSelector(`${byTestId('project-task-group')} ${byTestId('drop-zone')}`);
  });

  test('the board mode shows a lane per project and one for loose tasks', async () => {
    await click(page, 'view-mode-kanban');
    await page.waitForSelector(byTestId('board'), { visible: true });
    const text = await page.$eval(byTestId('no-area-view'), (view) => view.textContent);
    assert.match(text, /Tasks by Status/);
    assert.match(text, /Garden/);
    await click(page, 'view-mode-list');
    await page.waitForSelector(`${byTestId('no-area-view')} ${byTestId('task-list')}`);
  });
});

const LONG_BODY = `Agenda for the **quarterly review**, with notes from last time.

## Numbers

| Region | Q1 | Q2 | Change |
| --- | ---: | ---: | --- |
| North | 1,204 | 1,377 | +14% |
| South | 980 | 912 | −7% |
| West | 1,455 | 1,610 | +11% |

## Before the meeting

- [x] Export the figures from billing
- [x] Ask Priya for the churn numbers
- [ ] Draft the summary slide
- [ ] Book the small meeting room

## Query

\`\`\`sql
SELECT region, SUM(amount) AS total
FROM invoices
WHERE paid_at >= DATE '2025-04-01'
GROUP BY region
ORDER BY total DESC;
\`\`\`

> Keep the summary to one page; details go into the appendix.

See the [billing dashboard](https://example.com/billing) for live numbers.
`;

describe('screenshots', () => {
  const SHOTS = {
    'shot-standup': { title: 'Prepare the stand-up notes', status: 'ready', scheduled: TODAY },
    'shot-review': {
      title: 'Quarterly review',
      status: 'in-progress',
      scheduled: TODAY,
      due: TODAY,
      area: '"[[Work]]"',
      projects: '\n  - "[[Reporting]]"',
    },
    'shot-gym': {
      title: 'Gym: legs and core',
      status: 'ready',
      scheduled: TODAY,
      area: '"[[Home]]"',
    },
    'shot-call': {
      title: 'Call the landlord about the heating',
      status: 'blocked',
      scheduled: TODAY,
    },
    'shot-invoice': {
      title: 'Send the March invoice to Acme',
      status: 'ready',
      due: dayText(-3),
      area: '"[[Work]]"',
    },
    'shot-library': { title: 'Return the library books', status: 'ready', 'defer-until': TODAY },
    'shot-inbox': { title: 'Look into a standing desk', status: 'inbox' },
  };

  async function shoot(name) {
    for (const theme of ['light', 'dark']) {
      await setTheme(page, theme);
      await pageScreenshot(page, `${name}-${theme}`);
    }
  }

  test('Today, Inbox, No Area and the detail panel in light and dark', async () => {
    // A maximised window, as a day's planning is usually done.
    await click(page, 'caption-maximize');
    await waitFor('the window maximized', () => page.evaluate(() => window.innerWidth > 1500));
    for (const [name, fields] of Object.entries(SHOTS)) writeTask(name, fields);
    writeFileSync(
      taskFile('shot-review'),
      readFileSync(taskFile('shot-review'), 'utf8') + LONG_BODY,
    );
    await click(page, 'nav-today');
    await waitForText(page, 'header-title', 'Today');
    await waitFor('the day planned', async () => {
      const rows = [
        await sectionRows('scheduled-today'),
        await sectionRows('became-available-today'),
      ];
      const shown = rows.flat();
      const wanted = ['Prepare the stand-up notes', 'Quarterly review', 'Return the library books'];
      if (wanted.every((title) => shown.includes(title))) return true;
      throw new Error(JSON.stringify(rows));
    });
    await page.click(`${section('scheduled-today')} button[aria-label="Heading"]`);
    await (await page.waitForSelector(byTestId('heading-title-input'))).type('Morning');
    await page.keyboard.press('Enter');
    await page.click(`${section('scheduled-today')} [data-testid="heading-color"]`);
    await page.click('[role="radio"][aria-label="Blue"]');
    await page.keyboard.press('Escape');
    await shoot('today');

    const review = await page.evaluateHandle(() =>
      [...document.querySelectorAll('[data-testid="task-row"]')].find((row) =>
        row.textContent.includes('Quarterly review'),
      ),
    );
    await review.click();
    await page.waitForSelector(`${byTestId('detail-body')} table`, { timeout: 60000 });
    await shoot('detail');

    await click(page, 'nav-inbox');
    await waitForText(page, 'header-title', 'Inbox');
    await page.waitForSelector(byTestId('task-row'));
    await shoot('inbox');

    await click(page, 'nav-no-area');
    await waitForText(page, 'header-title', 'No Area');
    await page.waitForSelector(byTestId('project-task-group'));
    await shoot('no-area');
    await click(page, 'view-mode-kanban');
    await page.waitForSelector(byTestId('board'), { visible: true });
    await shoot('no-area-board');
    await click(page, 'view-mode-list');
  });
});
