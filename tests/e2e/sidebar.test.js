// The sidebar on the real program over the sample vault: areas and projects in the user's
// order, reordered with the keyboard alone, a project moved to another area by dragging
// (its file's `area` changes) and back to No Area through the drop zone. One program
// start serves the whole file.

import assert from "node:assert/strict";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { Session, waitFor } from "./harness.js";
import {
  byTestId,
  centre,
  pageScreenshot,
  setTheme,
  startOnSampleVault,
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
  await page.waitForSelector(byTestId("sidebar-tree"), { visible: true });
});
after(async () => {
  await app?.stop();
  await session?.stop();
});

const readProject = (name) =>
  readFileSync(join(profile.vault, "projects", `${name}.md`), "utf8");

/** The sidebar as text: one line per area header, indented project lines below it. */
const outline = () =>
  page.evaluate(() => {
    const lines = [];
    for (const group of document.querySelectorAll(
      '[data-testid="sidebar-area-group"], [data-testid="sidebar-no-area-group"]',
    )) {
      const header = group.querySelector(
        '[data-testid^="nav-area-"], [data-testid="nav-no-area"]',
      );
      lines.push(header.textContent.trim());
      for (const entry of group.querySelectorAll(
        '[data-testid^="nav-project-"]',
      ))
        lines.push(`  ${entry.textContent.trim()}`);
      const zone = group.querySelector('[data-testid="sidebar-orphan-drop"]');
      if (zone) lines.push(`  [${zone.textContent.trim()}]`);
    }
    return lines;
  });

async function waitForOutline(expected) {
  let last;
  await waitFor(
    `the sidebar to read ${JSON.stringify(expected)}`,
    async () => {
      last = await outline();
      return JSON.stringify(last) === JSON.stringify(expected);
    },
    30000,
  ).catch((error) => {
    throw new Error(`${error.message}\nlast: ${JSON.stringify(last)}`);
  });
}

/** The entry (a button) whose text is the title. */
async function entry(title) {
  return waitFor(`the sidebar entry "${title}"`, async () => {
    const handle = await page.evaluateHandle(
      (title) =>
        [
          ...document.querySelectorAll(
            '[data-testid^="nav-area-"]:not([data-testid^="nav-area-toggle"]), [data-testid^="nav-project-"]',
          ),
        ].find((element) => element.textContent.trim() === title) ?? null,
      title,
    );
    return (await handle.jsonValue()) === null ? null : handle;
  });
}

/** Presses and moves the pointer past the threshold, runs `whileDown` over the target, releases. */
async function drag(from, to, whileDown = async () => {}) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  try {
    await page.mouse.move(from.x, from.y + 10, { steps: 3 });
    await page.mouse.move(to.x, to.y, { steps: 12 });
    await whileDown();
  } finally {
    await page.mouse.up();
  }
}

describe("sidebar", () => {
  test("lists the active areas with their projects and the orphan project under No Area", async () => {
    const fixed = await page.$$eval('nav [data-testid^="nav-"]', (all) =>
      all.slice(0, 4).map((element) => element.textContent.trim()),
    );
    assert.deepEqual(fixed, ["Today", "This Week", "Inbox", "Calendar"]);
    await waitForOutline([
      "Health",
      "  Half Marathon",
      "Home",
      "  Garden Shed",
      "  Move to Fibre",
      "Work",
      "  Billing Migration",
      "  Hiring Q1",
      "No Area",
      "  Reading List",
    ]);
  });

  test("reorders areas and projects with the keyboard alone", async () => {
    // Each key waits for what it makes the screen reader say: the drag has then taken the
    // key in, and measured where the next one goes. A pick-up is announced, then at once
    // where the entry is over: itself.
    const pressAndHear = async (key, said) => {
      await page.keyboard.press(key);
      await waitFor(`"${said}" announced`, () =>
        page.$$eval(
          '[id^="DndLiveRegion"]',
          (regions, said) => regions.some((region) => region.textContent === said),
          said,
        ),
      );
    };
    await (await entry("Hiring Q1")).focus();
    await pressAndHear("Space", "Hiring Q1 is over Hiring Q1");
    await pressAndHear("ArrowUp", "Hiring Q1 is over Billing Migration");
    await pressAndHear("Space", "Dropped Hiring Q1");
    await (await entry("Work")).focus();
    await pressAndHear("Space", "Work is over Work");
    await pressAndHear("ArrowUp", "Work is over Home");
    await pressAndHear("ArrowUp", "Work is over Health");
    await pressAndHear("Enter", "Dropped Work");
    await waitForOutline([
      "Work",
      "  Hiring Q1",
      "  Billing Migration",
      "Health",
      "  Half Marathon",
      "Home",
      "  Garden Shed",
      "  Move to Fibre",
      "No Area",
      "  Reading List",
    ]);
    // Enter on an entry that is not lifted opens it.
    await page.keyboard.press("Enter");
    await waitForText(page, "header-title", "Work");
  });

  test("dragging a project onto another area files it there, and the empty No Area takes it back", async () => {
    await drag(
      await centre(await entry("Reading List")),
      await centre(await entry("Home")),
    );
    await waitFor("reading-list.md filed under Home", () =>
      /^area: '\[\[Home\]\]'$/m.test(readProject("reading-list")),
    ).catch((error) => {
      throw new Error(`${error.message}\n${readProject("reading-list")}`);
    });
    await waitForOutline([
      "Work",
      "  Hiring Q1",
      "  Billing Migration",
      "Health",
      "  Half Marathon",
      "Home",
      "  Garden Shed",
      "  Move to Fibre",
      "  Reading List",
      "No Area",
      "  [Drop here]",
    ]);
    // Everything else in the file stays as it was.
    assert.match(
      readProject("reading-list"),
      /blocked-by:\n {2}- "\[\[Half Marathon\]\]"/,
    );

    // The zone invites the drop while the project hovers; the project then joins at once.
    await page.evaluate(() => {
      window.__zoneTexts = [];
      new MutationObserver(() => {
        const zone = document.querySelector(
          '[data-testid="sidebar-orphan-drop"]',
        );
        if (zone) window.__zoneTexts.push(zone.textContent);
      }).observe(document.querySelector('[data-testid="sidebar"]'), {
        subtree: true,
        childList: true,
        characterData: true,
      });
    });
    const zone = await page.$(byTestId("sidebar-orphan-drop"));
    await drag(await centre(await entry("Reading List")), await centre(zone));
    assert.ok(
      (await page.evaluate(() => window.__zoneTexts)).includes("Drop to add"),
      'the zone read "Drop to add" under the dragged project',
    );
    await waitFor(
      "reading-list.md without an area",
      () => !/^area:/m.test(readProject("reading-list")),
    );
    await waitForOutline([
      "Work",
      "  Hiring Q1",
      "  Billing Migration",
      "Health",
      "  Half Marathon",
      "Home",
      "  Garden Shed",
      "  Move to Fibre",
      "No Area",
      "  Reading List",
    ]);
  });

  test("an area and a project written later join the end of their lists, expanded", async () => {
    // The drag toolkit swallows clicks for a moment after a drop, so a click that comes too
    // soon after the previous test's drag is made again until the area reads collapsed.
    for (const id of ["Work", "Health", "Home"]) {
      await waitFor(`${id} collapsed`, async () => {
        const toggle = await page.$(`[aria-label="Collapse ${id}"]`);
        if (toggle) await toggle.click();
        return page.$(`[aria-label="Expand ${id}"]`);
      });
    }
    writeFileSync(
      join(profile.vault, "areas", "garden.md"),
      "---\ntitle: Garden\n---\n",
    );
    writeFileSync(
      join(profile.vault, "projects", "annual-review.md"),
      '---\ntitle: Annual Review\narea: "[[Work]]"\n---\n',
    );
    writeFileSync(
      join(profile.vault, "projects", "compost.md"),
      '---\ntitle: Compost\narea: "[[Garden]]"\n---\n',
    );
    await waitForOutline([
      "Work",
      "Health",
      "Home",
      "Garden",
      "  Compost",
      "No Area",
      "  Reading List",
    ]);
    await (await page.$('[aria-label="Expand Work"]')).click();
    await waitForOutline([
      "Work",
      "  Hiring Q1",
      "  Billing Migration",
      "  Annual Review",
      "Health",
      "Home",
      "Garden",
      "  Compost",
      "No Area",
      "  Reading List",
    ]);
  });

  test("screenshots in light and dark", async () => {
    await (await page.$('[aria-label="Expand Home"]')).click();
    await (await page.$('[aria-label="Expand Health"]')).click();
    await (await entry("Billing Migration")).click();
    await waitForText(page, "header-title", "Billing Migration");
    for (const theme of ["light", "dark"]) {
      await setTheme(page, theme);
      await pageScreenshot(page, `sidebar-${theme}`);
    }
  });
});
