// Sync engines' conflict copies on the real program: a copy beside its task is one row with a
// mark, not a second task; resolving takes the chosen fields into the task's file with an edit
// of those lines alone and sends the copy to the trash; a copy without its task is listed with
// the mark.
import assert from "node:assert/strict";
import { existsSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { App, Session, waitFor } from "./harness.js";
import { byTestId, click, pageScreenshot, setTheme } from "./frame-support.js";

const ORIGINAL = [
  "---",
  "title: Pay rent",
  "status: inbox",
  "# transfer by the first",
  "due: 2026-03-01",
  "created-at: 2026-02-01T10:00:00Z",
  "updated-at: 2026-02-01T10:00:00Z",
  "---",
  "Transfer to the landlord.",
  "",
].join("\n");

const COPY = [
  "---",
  "title: Pay the rent",
  "status: inbox",
  "due: 2026-03-05",
  "created-at: 2026-02-01T10:00:00Z",
  "updated-at: 2026-02-02T08:00:00Z",
  "---",
  "Transfer to the landlord.",
  "Ask for a receipt.",
  "",
].join("\n");

const COPY_NAME = "pay-rent.sync-conflict-20260302-093005-ABCDEF7.md";
const ORPHAN_NAME = "Water plants (conflicted copy 2026-03-02 101500).md";

let session;
let app;
let profile;
let page;
const tasksDir = () => join(profile.vault, "tasks");

before(async () => {
  session = await Session.start();
  profile = session.newProfile();
  writeFileSync(join(tasksDir(), "pay-rent.md"), ORIGINAL);
  writeFileSync(join(tasksDir(), COPY_NAME), COPY);
  writeFileSync(
    join(tasksDir(), ORPHAN_NAME),
    "---\ntitle: Water plants\nstatus: inbox\n---\n",
  );
  session.writePreferences(profile, {
    tasksDir: tasksDir(),
    projectsDir: join(profile.vault, "projects"),
    areasDir: join(profile.vault, "areas"),
  });
  app = new App(session, profile);
  await app.start();
  page = app.pages.main;
  await page.setViewport({ width: 1400, height: 900 });
  await click(page, "nav-inbox");
});

after(async () => {
  await app?.stop();
  await session?.stop();
});

/** Each inbox row's title and whether it carries the conflict mark. */
const rows = () =>
  page.$$eval(byTestId("task-row"), (elements) =>
    elements.map((row) => ({
      title: row.querySelector('[data-testid="row-title"]')?.textContent.trim(),
      mark:
        row
          .querySelector('[data-testid="conflict-mark"]')
          ?.getAttribute("aria-label") ?? null,
    })),
  );

async function openRow(title) {
  const handle = await page.evaluateHandle(
    (title) =>
      [...document.querySelectorAll('[data-testid="task-row"]')].find(
        (row) =>
          row.querySelector('[data-testid="row-title"]')?.textContent.trim() ===
          title,
      ),
    title,
  );
  await handle.asElement().click();
  await waitFor(`the panel to show "${title}"`, () =>
    page
      .$eval(byTestId("detail-title"), (field) => field.value)
      .then((value) => value === title),
  );
}

/** The lines of `after` that differ from `before`'s at the same place (same line count). */
function changedLines(before, after) {
  const a = before.split("\n");
  const b = after.split("\n");
  assert.equal(a.length, b.length, "no line added or removed");
  return b.filter((line, index) => line !== a[index]);
}

describe("sync conflict copies", () => {
  test("a copy beside its task is one marked row; an orphan copy is listed marked", async () => {
    let seen = [];
    const listed = await waitFor("the inbox rows", async () => {
      seen = await rows();
      const titles = seen.map((row) => row.title);
      return titles.includes("Pay rent") && titles.includes("Water plants")
        ? seen
        : null;
    }).catch((error) => {
      throw new Error(`${error.message}; rows: ${JSON.stringify(seen)}`);
    });
    const titles = listed.map((row) => row.title);
    assert.equal(
      titles.filter((title) => title === "Pay rent").length,
      1,
      titles.join(", "),
    );
    assert.ok(
      !titles.includes("Pay the rent"),
      "the copy is no row of its own",
    );
    const markOf = (title) => listed.find((row) => row.title === title).mark;
    assert.equal(
      markOf("Pay rent"),
      "In conflict with a copy from ABCDEF7, 2026-03-02 09:30",
    );
    assert.equal(
      markOf("Water plants"),
      "In conflict with a copy from Nextcloud, 2026-03-02 10:15",
    );
  });

  test("taking the due date from the copy edits that line alone and trashes the copy", async () => {
    await openRow("Pay rent");
    const fields = await waitFor("the differing fields", async () => {
      const found = await page.$$eval(byTestId("conflict-field"), (elements) =>
        elements.map((field) => field.getAttribute("data-field")),
      );
      return found.length === 3 ? found : null;
    });
    assert.deepEqual(fields, ["title", "due", "body"]);
    for (const theme of ["light", "dark"]) {
      await setTheme(page, theme);
      await pageScreenshot(page, `sync-conflict-${theme}`);
    }
    await setTheme(page, "light");

    // By keyboard: the due field's second choice, then the resolve button.
    await page.focus(
      `${byTestId("conflict-field")}[data-field="due"] ${byTestId("conflict-keep-field")}`,
    );
    await page.keyboard.press("ArrowRight");
    const taken = await page.$eval(
      `${byTestId("conflict-field")}[data-field="due"] ${byTestId("conflict-take-field")}`,
      (input) => input.checked,
    );
    assert.equal(taken, true);
    await page.focus(byTestId("conflict-apply"));
    await page.keyboard.press("Enter");

    const copyPath = join(tasksDir(), COPY_NAME);
    await waitFor(
      "the copy gone from the vault",
      () => !existsSync(copyPath),
      20000,
    );
    const trash = join(profile.data, "Trash", "files");
    assert.ok(
      readdirSync(trash).includes(COPY_NAME),
      "the copy is in the trash",
    );
    assert.equal(readFileSync(join(trash, COPY_NAME), "utf8"), COPY);

    const written = readFileSync(join(tasksDir(), "pay-rent.md"), "utf8");
    const changed = changedLines(ORIGINAL, written);
    assert.equal(changed.length, 2, changed.join("\n"));
    assert.equal(changed[0], "due: 2026-03-05");
    assert.match(changed[1], /^updated-at: /);

    await waitFor(
      "the conflict panel gone",
      async () => (await page.$(byTestId("conflict-panel"))) === null,
    );
    const after = await rows();
    assert.deepEqual(
      after.find((row) => row.title === "Pay rent"),
      { title: "Pay rent", mark: null },
    );
  });
});
