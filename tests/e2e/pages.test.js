// Area and project pages on the real program over the sample vault: notes, the cards of
// active projects, a task moved from a project group to Loose Tasks (its file loses the
// project and gains the area as a wiki link), and a task added from the project board's
// "Blocked" column. One program start serves the whole file.

import assert from "node:assert/strict";
import { readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { Session, waitFor } from "./harness.js";
import {
  byTestId,
  click,
  clickSidebarEntry,
  pageScreenshot,
  setTheme,
  startOnSampleVault,
  textOf,
  waitForText,
} from "./frame-support.js";

let session;
let app;
let profile;
let page;

before(async () => {
  session = await Session.start();
  ({ app, profile } = await startOnSampleVault(session));
  page = app.pages.main;
  // A project of Home without a status.
  writeFileSync(
    join(profile.vault, "projects", "side-quest.md"),
    '---\ntitle: Side Quest\narea: "[[Home]]"\n---\n',
  );
  await click(page, "caption-maximize");
  await waitFor("the window maximized", () =>
    page.evaluate(() => window.innerWidth > 1500),
  );
});
after(async () => {
  await app?.stop();
  await session?.stop();
});

const taskDir = () => join(profile.vault, "tasks");
const readTask = (name) => readFileSync(join(taskDir(), `${name}.md`), "utf8");

const cardTitles = () =>
  page.$$eval('[data-testid="project-card"]', (all) =>
    all.map((e) => e.getAttribute("aria-label")),
  );
const groupBadges = () =>
  page.$$eval('[data-testid="project-task-group"]', (all) =>
    all.map(
      (group) =>
        `${group.querySelector("button span.truncate")?.textContent}: ${group.querySelector('[data-testid="project-status-badge"]')?.textContent}`,
    ),
  );

async function press(key, ...modifiers) {
  for (const modifier of modifiers) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  for (const modifier of modifiers.reverse()) await page.keyboard.up(modifier);
}

describe("area page", () => {
  test("shows the notes preview, cards for active projects only, and every project as a group", async () => {
    await clickSidebarEntry(page, "area", "Home");
    await waitForText(page, "header-title", "Home");
    await waitFor(
      "the Home groups",
      async () => (await groupBadges()).length === 3,
    );
    // Garden Shed is paused and Move to Fibre done: groups without cards.
    assert.deepEqual(await cardTitles(), ["Side Quest"]);
    assert.equal(await textOf(page, "project-card-status"), "Planning");
    assert.deepEqual((await groupBadges()).sort(), [
      "Garden Shed: Paused",
      "Move to Fibre: Done",
      "Side Quest: Planning",
    ]);

    await clickSidebarEntry(page, "area", "Work");
    await waitForText(page, "header-title", "Work");
    // The preview renders its first lines as the notes do: a paragraph, then a list.
    await waitFor("the notes preview rendered", () =>
      page.evaluate(() => {
        const preview = document.querySelector('[data-testid="notes-preview"]');
        return (
          preview?.querySelector("p")?.textContent ===
            "Day job at Northwind: the platform team, reviews, hiring." &&
          preview.querySelector("li")?.textContent === "Ship the billing migration"
        );
      }),
    );
    assert.deepEqual((await cardTitles()).sort(), [
      "Billing Migration",
      "Hiring Q1",
    ]);
  });

  test("a task moved from its project group to Loose Tasks loses the project and gains the area link", async () => {
    const row = await waitFor("the row in the Billing Migration group", () =>
      page
        .evaluateHandle(() => {
          const group = [
            ...document.querySelectorAll('[data-testid="project-task-group"]'),
          ].find((element) =>
            element.textContent.includes("Billing Migration"),
          );
          return [
            ...(group?.querySelectorAll('[data-testid="row-title"]') ?? []),
          ].find(
            (title) => title.textContent === "Ask finance about credit notes",
          );
        })
        .then(async (handle) => ((await handle.jsonValue()) ? handle : null)),
    );
    await row.click();
    await waitFor("the row selected", () =>
      row.evaluate(
        (title) => title.closest("[aria-selected]")?.getAttribute("aria-selected") === "true",
      ),
    );
    await press("ArrowUp", "Control", "Shift");
    await waitFor("the task filed straight under Work", () => {
      const text = readTask("ask-finance-about-credit-notes");
      return (
        !/projects:|Billing Migration/.test(text) &&
        /^area: ["']?\[\[Work\]\]["']?$/m.test(text)
      );
    });
    await waitFor("the row under Loose Tasks", () =>
      page.evaluate(() =>
        [
          ...document.querySelectorAll(
            '[data-testid="task-section"] [data-testid="row-title"]',
          ),
        ].some(
          (title) => title.textContent === "Ask finance about credit notes",
        ),
      ),
    );
  });

  test("screenshots of the area page in light and dark", async () => {
    await click(page, "collapsible-notes");
    for (const theme of ["light", "dark"]) {
      await setTheme(page, theme);
      await pageScreenshot(page, `area-${theme}`);
    }
    await setTheme(page, "light");
  });
});

describe("project page", () => {
  test("a task added from the board's Blocked column belongs to the project, blocked", async () => {
    await clickSidebarEntry(page, "project", "Billing Migration");
    await waitForText(page, "header-title", "Billing Migration");
    await page.waitForSelector(byTestId("task-list"), { visible: true });
    for (const theme of ["light", "dark"]) {
      await setTheme(page, theme);
      await pageScreenshot(page, `project-list-${theme}`);
    }
    await setTheme(page, "light");

    await click(page, "view-mode-kanban");
    await page.waitForSelector(byTestId("board"), { visible: true });
    const before = new Set(readdirSync(taskDir()));
    await click(page, "board-add-task-blocked");
    const input = await page.waitForSelector(
      `${byTestId("board-column-blocked")} input, ${byTestId("board-column-blocked")} textarea`,
      {
        visible: true,
      },
    );
    await input.type("Chase the ledger mapping");
    await press("Enter");
    const created = await waitFor("the new task file", () => {
      const added = readdirSync(taskDir()).filter((name) => !before.has(name));
      return added.length === 1 &&
        /title: Chase the ledger mapping/.test(readTask(added[0].slice(0, -3)))
        ? added[0]
        : null;
    });
    const text = readTask(created.slice(0, -3));
    assert.match(text, /^status: blocked$/m);
    assert.match(text, /Billing Migration/);
    assert.match(text, /Work/);
    for (const theme of ["light", "dark"]) {
      await setTheme(page, theme);
      await pageScreenshot(page, `project-board-${theme}`);
    }
    await setTheme(page, "light");
    await click(page, "view-mode-list");
  });
});

