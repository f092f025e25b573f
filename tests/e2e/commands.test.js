// Commands on the real program: the shortcut table, shortcuts held back while a text field has
// focus, the native context menu and application menu, the palette, and quick search over
// every task however long ago it was updated.

import assert from "node:assert/strict";
import {
  existsSync,
  mkdirSync,
  readdirSync,
  readFileSync,
  writeFileSync,
} from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { App, Session, artifactsDir, waitFor } from "./harness.js";
import {
  blurFocus,
  byTestId,
  click,
  openContextMenu,
  pressChord,
  programWindows,
  setTheme,
  taskRow,
  textOf,
  waitForText,
} from "./frame-support.js";

let session;
let app;
let profile;
let page;

const tasksDir = () => join(profile.vault, "tasks");
const taskPath = (name) => join(tasksDir(), `${name}.md`);
const frontMatter = (fields, body = "") =>
  `---\n${Object.entries(fields)
    .map(([key, value]) => `${key}: ${value}`)
    .join("\n")}\n---\n${body}`;

function todayText() {
  const now = new Date();
  const pad = (n) => String(n).padStart(2, "0");
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

before(async () => {
  session = await Session.start();
  profile = session.newProfile();
  const recent = new Date().toISOString();
  // Sixty recently updated tasks push an old one out of any "most recent" window.
  for (let i = 0; i < 60; i++) {
    writeFileSync(
      join(tasksDir(), `filler-${i}.md`),
      frontMatter({
        title: `Filler task ${i}`,
        status: "ready",
        "updated-at": recent,
      }),
    );
  }
  writeFileSync(
    taskPath("renew-passport"),
    frontMatter({
      title: "Renew passport",
      status: "inbox",
      "updated-at": "2025-11-01T09:00:00Z",
    }),
  );
  for (const name of ["Keys target", "Focus target", "Trash target"]) {
    writeFileSync(
      taskPath(name.toLowerCase().replace(" ", "-")),
      frontMatter(
        {
          title: name,
          status: "inbox",
          scheduled: "2026-03-01",
          due: "2026-03-05",
          "defer-until": "2026-02-20",
        },
        "Notes that a copy leaves behind.\n",
      ),
    );
  }
  session.writePreferences(profile, {
    tasksDir: tasksDir(),
    projectsDir: join(profile.vault, "projects"),
    areasDir: join(profile.vault, "areas"),
  });
  app = new App(session, profile);
  await app.start();
  page = app.pages.main;
  page.on("pageerror", (error) => console.error("page error:", error.message));
  await page.setViewport({ width: 1400, height: 900 });
  await waitForText(page, "header-title", "Today");
});

after(async () => {
  await app?.stop();
  await session?.stop();
});

const chord = (...keys) => pressChord(page, ...keys);
const blur = () => blurFocus(page);

const visible = (testId) =>
  page.evaluate(
    (selector) => document.querySelector(selector) !== null,
    byTestId(testId),
  );

const pressed = (testId) =>
  page.evaluate(
    (selector) =>
      document.querySelector(selector)?.getAttribute("aria-pressed"),
    byTestId(testId),
  );

const toastTexts = () =>
  page.evaluate(() =>
    [...document.querySelectorAll("[data-sonner-toast]")].map(
      (t) => t.textContent,
    ),
  );

async function waitForToast(text) {
  await waitFor(`the toast "${text}"`, async () =>
    (await toastTexts()).some((t) => t.includes(text)),
  );
}

const rowOf = (title) => taskRow(page, title);

/** Opens a task from the Inbox list, leaving the focus on its row (not in a text field). */
async function openInInbox(title) {
  await click(page, "nav-inbox");
  await waitForText(page, "header-title", "Inbox");
  const row = await rowOf(title);
  await row.click();
  await waitFor(`the panel showing "${title}"`, () =>
    page.evaluate(
      (title) =>
        document.querySelector('[data-testid="detail-title"]')?.value === title,
      title,
    ),
  );
  await blur();
}

/** The last JSON a log line with this prefix carries. */
function lastLogged(prefix) {
  const lines = app.log.split("\n").filter((line) => line.includes(prefix));
  if (lines.length === 0) return null;
  const line = lines[lines.length - 1];
  return JSON.parse(line.slice(line.indexOf(prefix) + prefix.length).trim());
}

const labelsOf = (items) =>
  items.map((item) => (item.separator ? "---" : item.label));

describe("shortcuts", () => {
  test("each view, panel and dialog shortcut does its action", async () => {
    await blur();
    for (const [key, title] of [
      ["4", "This Week"],
      ["5", "Inbox"],
      ["6", "Calendar"],
      ["3", "Today"],
    ]) {
      await chord("Control", key);
      await waitForText(page, "header-title", title);
    }
    await chord("Control", "[");
    await waitForText(page, "header-title", "Calendar");
    await chord("Control", "]");
    await waitForText(page, "header-title", "Today");

    for (const [key, toggle] of [
      ["1", "toggle-left-sidebar"],
      ["2", "toggle-right-sidebar"],
    ]) {
      const before = await pressed(toggle);
      await chord("Control", key);
      await waitFor(
        `${toggle} to flip`,
        async () => (await pressed(toggle)) !== before,
      );
      await chord("Control", key);
      await waitFor(
        `${toggle} to flip back`,
        async () => (await pressed(toggle)) === before,
      );
    }

    await chord("Control", "k");
    await waitFor("the palette", () => visible("command-palette"));
    await chord("Control", "k");
    await waitFor(
      "the palette closed",
      async () => !(await visible("command-palette")),
    );

    await chord("Control", "p");
    await waitFor("quick search", () => visible("quick-search"));
    await page.keyboard.press("Escape");
    await waitFor(
      "quick search closed",
      async () => !(await visible("quick-search")),
    );

    await chord("Control", ",");
    await waitFor("the preferences", () => visible("preferences-dialog"));
    await page.keyboard.press("Escape");
    await waitFor(
      "the preferences closed",
      async () => !(await visible("preferences-dialog")),
    );
  });

  test("the window shortcuts go fullscreen, leave it, and minimize", async () => {
    const fullscreen = async () =>
      (await app.invoke("main", "plugin:window|is_fullscreen")).value;
    await blur();
    await chord("Control", "f");
    await waitFor("fullscreen", fullscreen);
    await chord("Control", "f");
    await waitFor("fullscreen left", async () => !(await fullscreen()));
    await page.keyboard.press("F11");
    await waitFor("fullscreen by F11", fullscreen);
    await app.invoke("main", "plugin:window|set_fullscreen", {
      fullscreen: false,
    });
    await waitFor("fullscreen left again", async () => !(await fullscreen()));

    const minimized = async () =>
      (await app.invoke("main", "plugin:window|is_minimized")).value;
    await chord("Control", "m");
    await waitFor("minimized", minimized);
    await app.invoke("main", "plugin:window|unminimize");
    await waitFor("shown again", async () => !(await minimized()));
  });

  test("Ctrl+N creates a task in the Inbox", async () => {
    await click(page, "nav-inbox");
    await waitForText(page, "header-title", "Inbox");
    await blur();
    const before = readdirSync(tasksDir()).length;
    await chord("Control", "n");
    await waitFor(
      "a new task file",
      () => readdirSync(tasksDir()).length === before + 1,
    );
    await page.waitForSelector(byTestId("row-title-input"), { visible: true });
    await page.keyboard.type("Made by shortcut");
    await page.keyboard.press("Enter");
    await waitFor("the new title on disk", () =>
      readdirSync(tasksDir()).some((name) =>
        readFileSync(join(tasksDir(), name), "utf8").includes(
          "title: Made by shortcut",
        ),
      ),
    );
  });

  test("the task shortcuts act on the open task", async () => {
    await openInInbox("Keys target");

    await chord("Control", "t");
    await waitFor("scheduled today on disk", () =>
      readFileSync(taskPath("keys-target"), "utf8").includes(
        `scheduled: ${todayText()}`,
      ),
    );
    await waitForToast("Task scheduled for today");

    for (const [keys, testId] of [
      [["Control", "d"], "detail-scheduled"],
      [["Control", "Shift", "D"], "detail-due"],
    ]) {
      await blur();
      await chord(...keys);
      await waitFor(`${testId} open`, () =>
        page.evaluate(
          (selector) =>
            document.querySelector(selector)?.getAttribute("aria-expanded") ===
            "true",
          byTestId(testId),
        ),
      );
      await page.keyboard.press("Escape");
      await waitFor(`${testId} closed`, () =>
        page.evaluate(
          (selector) =>
            document.querySelector(selector)?.getAttribute("aria-expanded") !==
            "true",
          byTestId(testId),
        ),
      );
    }

    await blur();
    await chord("Control", "s");
    await waitFor("the status menu", () => visible("status-option-done"));
    await page.keyboard.press("Escape");
    await waitFor(
      "the status menu closed",
      async () => !(await visible("status-option-done")),
    );

    await blur();
    await chord("Control", "c");
    await waitForToast("Title copied to clipboard");

    await blur();
    await chord("Control", "Alt", "c");
    await waitForToast("Path copied to clipboard");
  });

  test("duplicating keeps the dates and status and drops the body", async () => {
    await openInInbox("Keys target");
    const before = new Set(readdirSync(tasksDir()));
    await chord("Control", "'");
    const copy = await waitFor("the copy on disk", () =>
      readdirSync(tasksDir()).find((name) => !before.has(name)),
    );
    await waitForToast("Task duplicated");
    const text = readFileSync(join(tasksDir(), copy), "utf8");
    assert.match(text, /title: Keys target/);
    assert.match(text, /status: inbox/);
    assert.match(text, new RegExp(`scheduled: ${todayText()}`));
    assert.match(text, /due: 2026-03-05/);
    assert.match(text, /defer-until: 2026-02-20/);
    assert.doesNotMatch(text, /Notes that a copy leaves behind/);
  });

  test("Ctrl+Backspace moves the open task to the trash", async () => {
    await openInInbox("Trash target");
    await chord("Control", "Backspace");
    await waitFor(
      "the file gone from the vault",
      () => !existsSync(taskPath("trash-target")),
    );
    const trash = join(profile.data, "Trash", "files");
    assert.ok(
      readdirSync(trash).includes("trash-target.md"),
      "the file is in the trash",
    );
    await waitForToast("Task deleted");
  });

  test("no shortcut fires while a text field has focus, and Ctrl+C is left to the field", async () => {
    await openInInbox("Focus target");
    await page.click(byTestId("detail-title"));
    const left = await pressed("toggle-left-sidebar");
    const toastsBefore = await toastTexts();
    await chord("Control", "1");
    await chord("Control", "4");
    await chord("Control", "Backspace");
    await chord("Control", "c");
    await chord("Control", "t");
    // A press the page acts on answers at once; give any wrong action a round trip to show.
    await app.invoke("main", "plugin:app|name");
    assert.equal(await pressed("toggle-left-sidebar"), left);
    assert.equal(await textOf(page, "header-title"), "Inbox");
    assert.ok(existsSync(taskPath("focus-target")));
    assert.deepEqual(
      (await toastTexts()).filter((t) => !toastsBefore.includes(t)),
      [],
    );
    // Ctrl+T did not schedule it; Ctrl+Backspace deleted a word of the title instead.
    assert.match(
      readFileSync(taskPath("focus-target"), "utf8"),
      /scheduled: 2026-03-01/,
    );
  });
});

describe("menus", () => {
  test("a task context menu holds its items in order, and a choice acts on that task", async () => {
    await click(page, "nav-inbox");
    const row = await rowOf("Keys target");
    const shown = () => app.log.split("Context menu shown:").length;
    const before = shown();
    const windowsBefore = await programWindows(session);
    await openContextMenu(row);
    await waitFor("the context menu", () => shown() > before);
    assert.deepEqual(labelsOf(lastLogged("Context menu shown:")), [
      "Show in Files",
      "Open in Default App",
      "---",
      "Set Scheduled to Today",
      "Edit Scheduled Date",
      "Edit Due Date",
      "Edit Defer Date",
      "Edit Status",
      "Copy Task Title",
      "Duplicate Task",
      "Delete Task",
      "---",
      "Copy Path",
      "Copy Local URL",
      "Copy as Markdown",
    ]);
    if (process.env.PELLIX_COMMAND_SHOTS) {
      // The native menu takes the page's look: shoot it over the dark page too.
      await shootMenu("context-menu-light", windowsBefore);
      await session.x("xdotool", "key", "Escape");
      await setTheme(page, "dark");
      const again = shown();
      await openContextMenu(row);
      await waitFor("the context menu over the dark page", () => shown() > again);
      await shootMenu("context-menu-dark", windowsBefore);
      await session.x("xdotool", "key", "Escape");
      await setTheme(page, "light");
      const last = shown();
      await openContextMenu(row);
      await waitFor("the context menu again", () => shown() > last);
    }
    // The menu is a real Qt popup: choose "Edit Due Date" by keyboard. The command acts
    // on the menu's task, which it opens.
    await session.x(
      "xdotool",
      "key",
      "Down",
      "Down",
      "Down",
      "Down",
      "Down",
      "Return",
    );
    await waitFor("the due date picker of the menu's task", () =>
      page.evaluate(
        () =>
          document.querySelector('[data-testid="detail-title"]')?.value ===
            "Keys target" &&
          document
            .querySelector('[data-testid="detail-due"]')
            ?.getAttribute("aria-expanded") === "true",
      ),
    );
    await page.keyboard.press("Escape");
  });

  test("the Edit menu gains the task items once a task is opened", async () => {
    await click(page, "nav-today");
    const edit = () =>
      lastLogged("Application menu installed:")?.find(
        (m) => m.label === "Edit",
      );
    await openInInbox("Keys target");
    await waitFor("the task items in Edit", () =>
      labelsOf(edit()?.items ?? []).includes("Duplicate Task"),
    );
    // Undo names the last app step (an earlier case renamed a task); Redo has none.
    const [undo, ...rest] = labelsOf(edit().items);
    assert.match(undo, /^Undo( .+)?$/);
    assert.deepEqual(rest, [
      "Redo",
      "---",
      "Cut",
      "Copy",
      "Copy Path",
      "Paste",
      "---",
      "Duplicate Task",
      "---",
      "Edit Scheduled Date",
      "Set Scheduled to Today",
      "Edit Due Date",
      "Edit Defer Date",
      "Edit Status",
      "---",
      "Select All",
    ]);
    const due = edit().items.find((item) => item.label === "Edit Due Date");
    assert.equal(due.accelerator, "Ctrl+Shift+D");
    // The first menu, built before any task was open, held only the standard items.
    const first = app.log
      .split("\n")
      .find((line) => line.includes("Application menu installed:"));
    const firstEdit = JSON.parse(
      first.slice(first.indexOf(":", first.indexOf("installed")) + 1),
    ).find((m) => m.label === "Edit");
    assert.deepEqual(labelsOf(firstEdit.items), [
      "Undo",
      "Redo",
      "---",
      "Cut",
      "Copy",
      "Paste",
      "---",
      "Select All",
    ]);
  });

  test("the title bar menu button shows the application menu", async () => {
    await click(page, "app-menu-button");
    // A popup menu is a window of its own on the display.
    await waitFor("the menu window", async () => {
      const ids = await session
        .x("xdotool", "search", "--onlyvisible", "--class", "pellix")
        .catch(() => "");
      return ids.split("\n").filter(Boolean).length > 1;
    });
    await session.x("xdotool", "key", "Escape");
  });
});

describe("palette and quick search", () => {
  test("quick search finds a task last updated a year ago and opens it", async () => {
    await click(page, "nav-today");
    await waitForText(page, "header-title", "Today");
    await blur();
    await chord("Control", "p");
    await page.waitForSelector(`${byTestId("quick-search")} input`, {
      visible: true,
    });
    await page.keyboard.type("passport");
    await page.waitForSelector("[data-task-result]", { visible: true });
    const titles = await page.$$eval("[data-task-result]", (rows) =>
      rows.map((row) => row.textContent),
    );
    assert.equal(titles.length, 1);
    assert.match(titles[0], /^Renew passport/);
    if (process.env.PELLIX_COMMAND_SHOTS) await shootBothThemes("quick-search");
    await page.keyboard.press("Enter");
    await waitForText(page, "header-title", "Inbox");
    await waitFor("the panel showing the task", () =>
      page.evaluate(
        () =>
          document.querySelector('[data-testid="detail-title"]')?.value ===
          "Renew passport",
      ),
    );
    assert.equal(await visible("quick-search"), false);
  });

  test("the palette lists commands by group and runs the chosen one", async () => {
    await blur();
    await chord("Control", "k");
    await page.waitForSelector(`${byTestId("command-palette")} input`, {
      visible: true,
    });
    await page.keyboard.type("week");
    await waitFor("the filtered list", () =>
      page.evaluate(
        () => document.querySelectorAll("[data-command-id]").length === 1,
      ),
    );
    if (process.env.PELLIX_COMMAND_SHOTS) {
      await page.keyboard.press("Backspace");
      await page.keyboard.press("Backspace");
      await page.keyboard.press("Backspace");
      await page.keyboard.press("Backspace");
      await shootBothThemes("command-palette");
      await page.keyboard.type("week");
    }
    await page.keyboard.press("Enter");
    await waitForText(page, "header-title", "This Week");
    assert.equal(await visible("command-palette"), false);
  });
});

/** Shoots the screen once the popup's window is up (the log names it a moment before). */
async function shootMenu(name, windowsBefore) {
  await waitFor("the menu window on screen", async () => (await programWindows(session)) > windowsBefore);
  await shoot(name);
}

async function shoot(name) {
  mkdirSync(artifactsDir, { recursive: true });
  await session.screenshot(name);
}

async function shootBothThemes(name) {
  for (const theme of ["light", "dark"]) {
    await setTheme(page, theme);
    await page.screenshot({ path: join(artifactsDir, `${name}-${theme}.png`) });
  }
  await setTheme(page, "light");
}
