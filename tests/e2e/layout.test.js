// Every view of the sample vault at the window sizes people use, the default 1000x700 and a
// 1440x900 desktop, with the detail panel shown and hidden: no view scrolls sideways (a
// board scrolls inside itself only), the week calendar shows all seven days whole, and
// every text meets WCAG AA contrast in both themes. With PELLIX_LAYOUT_SHOTS=1 each
// combination is also saved as a screenshot among the test artifacts.

import assert from 'node:assert/strict';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { animationsSettled, App, Session, waitFor } from './harness.js';
import {
  byTestId,
  click,
  clickSidebarEntry,
  pageScreenshot,
  rectOf,
  sampleVaultProfile,
  setTheme,
  waitForText,
} from './frame-support.js';
import { lowContrastTexts } from './contrast.js';

const SIZES = [
  [1000, 700],
  [1440, 900],
];
const SHOTS = process.env.PELLIX_LAYOUT_SHOTS === '1';

let session;
let app;
let page;

/**
 * Moves every date of the sample tasks by whole weeks, so that the week that held the
 * vault's first scheduled day is this week: the calendars and Today then have cards, on the
 * same weekdays as written.
 */
function shiftIntoThisWeek(tasksDir) {
  const mondayOf = (date) => {
    const day = new Date(date.getFullYear(), date.getMonth(), date.getDate());
    day.setDate(day.getDate() - ((day.getDay() + 6) % 7));
    return day;
  };
  const files = readdirSync(tasksDir).map((name) => join(tasksDir, name));
  const texts = files.map((file) => readFileSync(file, 'utf8'));
  const first = texts
    .map((text) => /^scheduled: (\d{4}-\d\d-\d\d)$/m.exec(text)?.[1])
    .find(Boolean);
  const [y, m, d] = first.split('-').map(Number);
  const days = Math.round((mondayOf(new Date()) - mondayOf(new Date(y, m - 1, d))) / 86400000);
  const pad = (n) => String(n).padStart(2, '0');
  const moved = (text) => {
    const [yy, mm, dd] = text.split('-').map(Number);
    const date = new Date(yy, mm - 1, dd + days);
    return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
  };
  files.forEach((file, index) => {
    const [, head, rest] = /^(---\n[\s\S]*?\n---\n)([\s\S]*)$/.exec(texts[index]) ?? [];
    if (!head) return;
    const shifted = head.replace(
      /^((?:scheduled|due|defer-until): )(\d{4}-\d\d-\d\d)$/gm,
      (_, key, date) => key + moved(date),
    );
    writeFileSync(file, shifted + rest);
  });
}

before(async () => {
  session = await Session.start();
  const profile = sampleVaultProfile(session);
  shiftIntoThisWeek(join(profile.vault, 'tasks'));
  app = new App(session, profile);
  await app.start();
  page = app.pages.main;
  await waitForText(page, 'header-title', 'Today');
});
after(async () => {
  await app?.stop();
  await session?.stop();
});

async function resizeWindow(width, height) {
  const [id] = await app.windowId('Pellix Desktop');
  await session.x('xdotool', 'windowsize', id, String(width), String(height));
  await waitFor(`the page at ${width}x${height}`, () =>
    page.evaluate((w, h) => window.innerWidth === w && window.innerHeight === h, width, height),
  );
}

async function setDetailPanel(open) {
  const shown = async () => (await rectOf(page, 'panel-right')) !== null;
  if ((await shown()) !== open) await click(page, 'toggle-right-sidebar');
  await waitFor(
    `the detail panel ${open ? 'shown' : 'hidden'}`,
    async () => (await shown()) === open,
  );
}

/** Picks a view mode (choosing the current one changes nothing). */
async function setViewMode(mode) {
  await click(page, `view-mode-${mode}`);
}

/** The views to look at: how to reach each, and the element that shows it has drawn. */
const VIEWS = [
  ['today', () => click(page, 'nav-today'), 'today-view'],
  ['inbox', () => click(page, 'nav-inbox'), 'inbox-view'],
  [
    'week',
    async () => (await click(page, 'nav-this-week'), setViewMode('calendar')),
    'week-calendar',
  ],
  ['week-board', async () => (await click(page, 'nav-this-week'), setViewMode('kanban')), 'board'],
  ['calendar', () => click(page, 'nav-calendar'), 'month-calendar'],
  [
    'area',
    async () => (await clickSidebarEntry(page, 'area', 'Work'), setViewMode('list')),
    'area-view',
  ],
  [
    'area-board',
    async () => (await clickSidebarEntry(page, 'area', 'Work'), setViewMode('kanban')),
    'board',
  ],
  [
    'project',
    async () => (
      await clickSidebarEntry(page, 'project', 'Billing Migration'),
      setViewMode('list')
    ),
    'project-view',
  ],
  [
    'project-board',
    async () => (
      await clickSidebarEntry(page, 'project', 'Billing Migration'),
      setViewMode('kanban')
    ),
    'board',
  ],
  ['no-area', async () => (await click(page, 'nav-no-area'), setViewMode('list')), 'no-area-view'],
];

/** Shows a task with a long title and a code block in its body in the detail panel. */
async function openBackfillTask() {
  await show(VIEWS[7]);
  const row = await waitFor('the backfill task row', async () => {
    const found = await page.evaluateHandle(
      () =>
        [...document.querySelectorAll('[data-testid="task-row"]')].find((row) =>
          row.textContent.includes('Write backfill script'),
        ) ?? null,
    );
    return (await found.jsonValue()) === null ? null : found;
  });
  await row.click();
  await page.waitForSelector(`${byTestId('detail-body')} pre`, { visible: true, timeout: 60000 });
}

async function show([name, open, ready]) {
  await open();
  await page.waitForSelector(byTestId(ready), { visible: true, timeout: 60000 });
  await animationsSettled(page);
  return name;
}

/** How far the main view's body and the detail panel scroll sideways, in CSS pixels. */
function sidewaysOverflow() {
  return page.evaluate(() =>
    ['main-body', 'task-detail', 'panel-main', 'panel-right']
      .map((id) => document.querySelector(`[data-testid="${id}"]`))
      .filter(Boolean)
      .map((element) => ({
        id: element.getAttribute('data-testid'),
        overflow: element.scrollWidth - element.clientWidth,
      }))
      .filter(({ overflow }) => overflow > 0),
  );
}

/** The week calendar's days whose columns are not wholly inside the main view's body. */
function clippedWeekDays() {
  return page.evaluate(() => {
    const body = document.querySelector('[data-testid="main-body"]').getBoundingClientRect();
    const days = [...document.querySelectorAll('[data-testid="week-day"]')];
    return {
      count: days.length,
      clipped: days
        .map((day) => ({ date: day.dataset.date, box: day.getBoundingClientRect() }))
        .filter(({ box }) => box.left < body.left - 0.5 || box.right > body.right + 0.5)
        .map(({ date }) => date),
    };
  });
}

test('no view scrolls sideways and the week shows seven whole days, at 1000x700 and 1440x900 with the panel shown and hidden', async () => {
  await openBackfillTask();
  const problems = [];
  for (const [width, height] of SIZES) {
    await resizeWindow(width, height);
    for (const panel of [true, false]) {
      await setDetailPanel(panel);
      for (const view of VIEWS) {
        const name = await show(view);
        const where = `${name} at ${width}x${height}, panel ${panel ? 'shown' : 'hidden'}`;
        const overflow = await sidewaysOverflow();
        if (overflow.length > 0) problems.push(`${where}: ${JSON.stringify(overflow)}`);
        if (name === 'week') {
          const { count, clipped } = await clippedWeekDays();
          if (count !== 7 || clipped.length > 0)
            problems.push(`${where}: ${count} days, cut off: ${clipped.join(', ')}`);
        }
        if (SHOTS)
          for (const theme of ['light', 'dark']) {
            await setTheme(page, theme);
            await pageScreenshot(
              page,
              `layout-${name}-${width}x${height}-${panel ? 'panel' : 'nopanel'}-${theme}`,
            );
          }
      }
    }
  }
  await setTheme(page, 'light');
  assert.deepEqual(problems, []);
});

test('every text of every view meets WCAG AA contrast in the light and the dark theme', async () => {
  await resizeWindow(1440, 900);
  await setDetailPanel(true);
  await openBackfillTask();
  const problems = [];
  for (const theme of ['light', 'dark']) {
    await setTheme(page, theme);
    for (const view of VIEWS) {
      const name = await show(view);
      for (const low of await lowContrastTexts(page))
        problems.push(
          `${theme} ${name}: "${low.text}" ${low.ratio}:1 < ${low.needed} (${low.fg} on ${low.bg}, in ${low.where})`,
        );
    }
  }
  await setTheme(page, 'light');
  assert.deepEqual([...new Set(problems)], []);
});
