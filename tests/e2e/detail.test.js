// The task detail panel on the real program: every field writes the file, the body editor's
// two modes show the same Markdown, outside edits of the open task are never lost, and a
// hostile body runs nothing.

import assert from "node:assert/strict";
import {
  mkdirSync,
  readFileSync,
  readdirSync,
  existsSync,
  writeFileSync,
} from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { App, Session, sleep, waitFor } from "./harness.js";
import { byTestId, click, setTheme, taskRow } from "./frame-support.js";

const HOSTILE_BODY = [
  "Before the attack.",
  "",
  '<script>window.__pwned = "script"</script>',
  "",
  '<img src="x" onerror="window.__pwned = \'img\'">',
  "",
  "<iframe src=\"javascript:window.__pwned = 'iframe'\"></iframe>",
  "",
  "[click me](javascript:window.__pwned=%22link%22)",
  "",
  "![pic](javascript:window.__pwned=%22image%22)",
  "",
  "After the attack.",
].join("\n");

const LONG_BODY = `## Plan

Before the shed goes up, the base has to be **level** and the felt ordered.
See [the supplier](https://example.com/felt) for ~~old~~ current prices.

- [x] Measure the roof
- [x] Order the felt
- [ ] Lay the base
- [ ] Fit the windows

1. Clear the ground
2. Lay the slabs
3. Check with the level

| Part | Size | Count |
| --- | --- | --- |
| Slab | 600 x 600 | 12 |
| Felt roll | 10 m | 2 |
| Screws | 4 x 40 | 200 |

\`\`\`sh
# the cut list, printed for the timber yard
cat cut-list.txt | sort -n
\`\`\`

> Rain is forecast on Saturday: cover the slabs.
`;

// A body in the user's own style (a blank line after the front matter, "-" bullets, a
// reference link, text that only looks like a link), which the editor would write otherwise.
const HAND_WRITTEN = [
  "---",
  "title: Hand-written notes",
  "status: inbox",
  "---",
  "",
  "Notes kept by hand, with [the manual][manual] close by.",
  "",
  "- first step",
  "- second step",
  "- [text]({{ liquid }}) stays as typed",
  "",
  "_Last_ line",
  "",
  '[manual]: https://example.com/manual "The manual"',
  "",
].join("\n");

function task(fields, body = "") {
  const lines = Object.entries(fields).map(
    ([key, value]) => `${key}: ${value}`,
  );
  return `---\n${lines.join("\n")}\n---\n${body}`;
}

let session;
let app;
let profile;
let page;
const taskFile = (name) => join(profile.vault, "tasks", `${name}.md`);
const readTask = (name) => readFileSync(taskFile(name), "utf8");

before(async () => {
  session = await Session.start();
  profile = session.newProfile();
  const dir = (name) => join(profile.vault, name);
  writeFileSync(
    join(dir("projects"), "garden.md"),
    task({ title: "Garden", status: "planning" }),
  );
  writeFileSync(
    join(dir("projects"), "attic.md"),
    task({ title: "Attic", status: "paused" }),
  );
  writeFileSync(
    join(dir("tasks"), "detail-target.md"),
    task(
      {
        title: "Detail target",
        status: "inbox",
        projects: '\n  - "[[Attic]]"',
      },
      "Original notes.\n",
    ),
  );
  writeFileSync(join(dir("tasks"), "hand-written.md"), HAND_WRITTEN);
  writeFileSync(
    join(dir("tasks"), "outside-edit.md"),
    task({ title: "Outside edit", status: "inbox" }, "First words.\n"),
  );
  writeFileSync(
    join(dir("tasks"), "hostile.md"),
    task({ title: "Hostile notes", status: "inbox" }, HOSTILE_BODY),
  );
  writeFileSync(
    join(dir("tasks"), "shed-plan.md"),
    task(
      {
        title: "Build the garden shed",
        status: "inbox",
        projects: '\n  - "[[Garden]]"',
        area: '"[[Home]]"',
        scheduled: "2026-12-19",
        due: "2026-12-23",
        "created-at": "2026-11-02T09:00:00Z",
      },
      LONG_BODY,
    ),
  );
  session.writePreferences(profile, {
    tasksDir: dir("tasks"),
    projectsDir: dir("projects"),
    areasDir: dir("areas"),
  });
  app = new App(session, profile);
  await app.start();
  page = app.pages.main;
  page.on("pageerror", (error) => console.error("page error:", error.message));
  page.on("console", (message) => {
    if (message.type() === "error")
      console.error("page console:", message.text());
  });
  await page.setViewport({ width: 1400, height: 900 });
  await click(page, "nav-inbox");
});

after(async () => {
  await app?.stop();
  await session?.stop();
});

/** Selects a task in the Inbox list by its title and waits for the panel to show it. */
async function openInInbox(title) {
  const row = await taskRow(page, title);
  await row.click();
  await waitFor(`the panel to show "${title}"`, () =>
    page
      .$eval(byTestId("detail-title"), (field) => field.value)
      .then((value) => value === title),
  );
}

const sourceText = () =>
  page.$eval(byTestId("markdown-source"), (area) => area.value);
const wysiwygText = () =>
  page.$eval(
    `${byTestId("markdown-wysiwyg")} .ProseMirror`,
    (editor) => editor.innerText,
  );

async function waitForFile(name, what, probe) {
  await waitFor(`${name}.md ${what}`, () => probe(readTask(name)), 10000).catch((error) => {
    throw new Error(`${error.message}\n${readTask(name)}`);
  });
}

/** Puts the caret at the end of the open task's body in the editor and types there. */
async function typeAtEndOfBody(text) {
  const surface = `${byTestId("markdown-wysiwyg")} .ProseMirror`;
  await page.waitForSelector(surface, { visible: true });
  await page.click(surface);
  await page.keyboard.down("Control");
  await page.keyboard.press("End");
  await page.keyboard.up("Control");
  await page.keyboard.type(text);
}

async function pickEntity(testId, label) {
  await click(page, testId);
  await page.waitForSelector(byTestId(`${testId}-popup`), { visible: true });
  await page.keyboard.type(label);
  await page.keyboard.press("Enter");
  await page.waitForSelector(byTestId(`${testId}-popup`), { hidden: true });
}

async function pickDate(testId, words) {
  await click(page, testId);
  await page.waitForSelector(byTestId("date-picker-input"), { visible: true });
  await page.keyboard.type(words);
  await page.keyboard.press("Enter");
  await page.waitForSelector(byTestId("date-picker"), { hidden: true });
}

function localDateText(offsetDays) {
  const day = new Date();
  day.setDate(day.getDate() + offsetDays);
  const pad = (n) => String(n).padStart(2, "0");
  return `${day.getFullYear()}-${pad(day.getMonth() + 1)}-${pad(day.getDate())}`;
}

describe("the task detail panel", () => {
  test("every field edits the file; clearing Due removes it", async () => {
    await openInInbox("Detail target");

    // The paused project stays shown while current.
    const project = await page.$eval(
      byTestId("detail-project"),
      (button) => button.textContent,
    );
    assert.match(project, /Attic/);

    await page.click(byTestId("detail-title"));
    await page.keyboard.press("End");
    await page.keyboard.type(" now");
    await waitForFile("detail-target", "has the new title", (text) =>
      /^title: Detail target now$/m.test(text),
    );

    await pickEntity("detail-project", "Garden");
    await waitForFile("detail-target", "names the project", (text) =>
      text.includes("[[Garden]]"),
    );
    assert.ok(!readTask("detail-target").includes("[[Attic]]"));

    await pickEntity("detail-area", "Home");
    await waitForFile("detail-target", "names the area", (text) =>
      /^area: .*\[\[Home\]\]/m.test(text),
    );

    await pickDate("detail-scheduled", "tomorrow");
    await waitForFile("detail-target", "is scheduled", (text) =>
      text.includes(`scheduled: ${localDateText(1)}`),
    );
    await pickDate("detail-defer", "tomorrow");
    await waitForFile("detail-target", "is deferred", (text) =>
      new RegExp(`^defer-until: ${localDateText(1)}`, "m").test(text),
    );
    await pickDate("detail-due", "today");
    await waitForFile("detail-target", "is due", (text) =>
      text.includes(`due: ${localDateText(0)}`),
    );

    await click(page, "detail-due");
    await click(page, "date-picker-clear");
    await waitForFile(
      "detail-target",
      "has no due date",
      (text) => !/^due:/m.test(text),
    );

    // Source mode sends the body at every keystroke.
    await click(page, "mode-source");
    await page.click(byTestId("markdown-source"));
    await page.keyboard.press("End");
    await page.keyboard.type(" More.");
    await waitForFile("detail-target", "has the new body", (text) =>
      text.includes("Original notes. More."),
    );

    // Status last: the task then leaves the Inbox.
    await click(page, "status-picker");
    await click(page, "status-option-in-progress");
    await waitForFile("detail-target", "is in progress", (text) =>
      /^status: in-progress$/m.test(text),
    );
  });

  test("source, preview and source again show the same Markdown", async () => {
    await openInInbox("Build the garden shed");
    await click(page, "mode-source");
    const before = await sourceText();
    await page.click(byTestId("markdown-source"));
    await page.keyboard.down("Control");
    await page.keyboard.press("End");
    await page.keyboard.up("Control");
    await page.keyboard.type("\nTyped in source with *emphasis*.\n");
    const typed = await sourceText();
    assert.notEqual(typed, before);

    // The toggle sits below the text and moves with its height, which the saved body's
    // answer may still change: pressed from the keyboard, it is found wherever it is.
    // Every key is saved as it is typed, the line break included: the write's answer reads
    // the body back without its last line break, which is not another program's text.
    await waitFor("shed-plan.md to hold the text typed in source", () =>
      readTask("shed-plan").includes("slabs.\nTyped in source with *emphasis*."),
    );
    await page.focus(byTestId("mode-preview"));
    await page.keyboard.press("Enter");
    await waitFor("the typed text in the editor", async () =>
      (await wysiwygText()).includes("Typed in source with emphasis."),
    );
    const emphasis = await page.$$eval(
      `${byTestId("markdown-wysiwyg")} em`,
      (elements) => elements.map((element) => element.textContent),
    );
    assert.ok(emphasis.includes("emphasis"));

    await click(page, "mode-source");
    assert.equal(await sourceText(), typed);
    await click(page, "mode-preview");
  });

  test("a word typed in the body is the file's only change", async () => {
    await openInInbox("Hand-written notes");
    await typeAtEndOfBody(" zebra");
    await waitForFile("hand-written", "has the typed word", (text) =>
      text.includes("zebra"),
    );
    assert.equal(
      readTask("hand-written"),
      HAND_WRITTEN.replace("_Last_ line", "_Last_ line zebra"),
    );
  });

  test("an outside edit is taken when the user has not typed", async () => {
    await openInInbox("Outside edit");
    writeFileSync(
      taskFile("outside-edit"),
      task(
        { title: "Outside edit", status: "inbox" },
        "Words from another program.\n",
      ),
    );
    await waitFor("the outside text in the editor", async () =>
      (await wysiwygText()).includes("Words from another program."),
    );
    // Nothing was written back over it.
    await sleep(300);
    assert.match(readTask("outside-edit"), /Words from another program\./);
  });

  test("an outside text taken over while the editor has the keyboard keeps it there", async () => {
    await openInInbox("Outside edit");
    await typeAtEndOfBody(" Saved first");
    // The save is answered before the outside change below can reach the page.
    await waitForFile("outside-edit", "has the typed text", (text) =>
      text.includes("Saved first"),
    );
    writeFileSync(
      taskFile("outside-edit"),
      task({ title: "Outside edit", status: "inbox" }, "Taken over.\n"),
    );
    await waitFor("the outside text in the editor", async () =>
      (await wysiwygText()).includes("Taken over."),
    );
    // The rebuilt editor has the keyboard: the next key lands in it and reaches the file.
    await page.keyboard.type("Q");
    await waitFor("the key in the editor", async () =>
      (await wysiwygText()).includes("Q"),
    );
    await waitForFile(
      "outside-edit",
      "has the key typed after the takeover",
      (text) =>
        text.includes("Q") && text.replace("Q", "").includes("Taken over."),
    );
  });

  test("an outside edit while the user types loses neither text", async () => {
    await openInInbox("Outside edit");
    // The editor loads lazily: wait for it before clicking into it.
    await page.waitForSelector(`${byTestId("markdown-wysiwyg")} .ProseMirror`, {
      visible: true,
    });
    await page.click(`${byTestId("markdown-wysiwyg")} .ProseMirror`);
    await page.keyboard.down("Control");
    await page.keyboard.press("End");
    await page.keyboard.up("Control");
    await page.keyboard.type(" Mine");
    writeFileSync(
      taskFile("outside-edit"),
      task(
        { title: "Outside edit", status: "inbox" },
        "Theirs, written meanwhile.\n",
      ),
    );
    // The user keeps typing. Whether the editor's save lands before the outside write,
    // or after it and is refused as a write over an unread change, both texts survive.
    await waitFor(
      "the collision notice",
      async () => {
        await page.keyboard.type("!");
        return page.evaluate(() =>
          document.body.innerText.includes("changed on disk"),
        );
      },
      20000,
      20,
    );
    const shown = await wysiwygText();
    assert.match(shown, /Mine/);
    // The outside text stays reachable: a copy is in the recovery folder.
    const recovery = join(profile.appData, "recovery");
    await waitFor(
      "the recovery copy",
      () =>
        existsSync(recovery) &&
        readdirSync(recovery).some((name) =>
          readFileSync(join(recovery, name), "utf8").includes(
            "Theirs, written meanwhile.",
          ),
        ),
    );
    // The notice slides in and is re-rendered when the same collision is seen again,
    // so a click can miss a moving or replaced button: click until the notice has gone.
    const keepMine = 'xpath///button[contains(., "Keep mine")]';
    await page.waitForSelector(keepMine);
    await waitFor("the notice to close after Keep mine", async () => {
      const keep = await page.$(keepMine);
      if (!keep) return true;
      await keep.click().catch(() => {});
      return false;
    });
    await waitForFile("outside-edit", "has the user text", (text) =>
      text.includes("Mine"),
    );
  });

  test("a hostile body runs nothing and opens nothing", async () => {
    await openInInbox("Hostile notes");
    await waitFor("the body", async () =>
      (await wysiwygText()).includes("After the attack."),
    );
    const editor = `${byTestId("markdown-wysiwyg")} .ProseMirror`;
    const live = await page.$eval(editor, (root) => ({
      scripts: root.querySelectorAll("script").length,
      iframes: root.querySelectorAll("iframe").length,
      handlers: [...root.querySelectorAll("*")].filter((element) =>
        [...element.attributes].some((attribute) =>
          attribute.name.startsWith("on"),
        ),
      ).length,
      links: [...root.querySelectorAll("a")].map((a) => a.getAttribute("href")),
      images: root.querySelectorAll("img[src]").length,
    }));
    assert.deepEqual(live, {
      scripts: 0,
      iframes: 0,
      handlers: 0,
      links: [null],
      images: 0,
    });
    // The raw HTML shows as text.
    assert.match(await wysiwygText(), /<script>/);

    const link = await page.$(`${editor} a`);
    await page.keyboard.down("Control");
    await link.click();
    await page.keyboard.up("Control");
    await link.click();
    await click(page, "mode-source");
    await click(page, "mode-preview");
    await sleep(500);
    assert.equal(await page.evaluate(() => window.__pwned ?? null), null);
    assert.ok(
      !existsSync(session.openerLog),
      "nothing was handed to the opener",
    );
    assert.ok(page.url().endsWith("index.html"), "the page did not navigate");
  });

  test("screenshots of a long body in both themes", async () => {
    const shots = process.env.PELLIX_DETAIL_SHOTS;
    if (!shots) return;
    mkdirSync(shots, { recursive: true });
    await openInInbox("Build the garden shed");
    await page.click(byTestId("detail-title"));
    for (const theme of ["light", "dark"]) {
      await setTheme(page, theme);
      await page.screenshot({ path: join(shots, `detail-${theme}.png`) });
      const panel = await page.$(byTestId("panel-right"));
      await panel.screenshot({
        path: join(shots, `detail-panel-${theme}.png`),
      });
    }
  });
});
