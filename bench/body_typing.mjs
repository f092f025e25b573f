#!/usr/bin/env node
// Types into the detail panel's WYSIWYG body editor in the real pellix-desktop (Xvfb) over a
// vault of 10,000 tasks, at the end of a long hand-written body, and reports per keystroke the
// time from the key press until the editor shows it (in the document, and painted one frame
// later), as median and p99. Every 20 keys it stops until the body is on disk and reports the
// time from the last key to the file holding it: the editor's quiet pause (200 ms), the
// Markdown written for the file, and the write.
// Usage: node bench/body_typing.mjs [tasks] [keystrokes] [keys between waits for the disk]
// Needs a build (build/src/shell/pellix-desktop, build/bench/generate_vault, ui/dist) and the
// end-to-end test packages (tests/e2e/node_modules).

import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { App, Session, repoRoot, waitFor } from "../tests/e2e/harness.js";
import { report as printFigure } from "./support/stats.mjs";

const taskCount = Number(process.argv[2] ?? 10000);
const keystrokes = Number(process.argv[3] ?? 200);
const TEXT = "andthenthequickbrownfoxjumpsoverthelazydog";
// Every this many keys the typing stops until the text is on disk; 0 never stops.
const BATCH = Number(process.argv[4] ?? 20);
const USER_LOG_LEVEL = { PELLIX_LOG: "info" };

// About 12 KB of Markdown in a person's own style: "-" bullets, reference links, underscores,
// a table, code fences and a setext heading, repeated.
const SECTION = [
  "Section",
  "-------",
  "",
  "Notes kept by hand, with [the manual][manual] close by and _some_ __emphasis__.",
  "A second line of the same paragraph, with `code` and a [link](https://example.com).",
  "",
  "- first step",
  "- second step with [text]({{ liquid }})",
  "  continued on a second line",
  "",
  "| Part | Size |",
  "|------|------|",
  "| Slab | 600  |",
  "",
  "~~~sh",
  "make all",
  "~~~",
  "",
].join("\n");
const BODY = `${SECTION.repeat(30)}Last line\n\n[manual]: https://example.com/manual\n`;

const report = (what, values) => printFigure(what, values, { counted: "keys" });

const session = await Session.start();
let app;
try {
  const profile = session.newProfile();
  const vault = join(profile.home, "big-vault");
  execFileSync(join(repoRoot, "build/bench/generate_vault"), [
    vault,
    String(taskCount),
  ]);
  const tasksDir = join(vault, "tasks");
  const files = readdirSync(tasksDir);
  for (const file of files) {
    const path = join(tasksDir, file);
    writeFileSync(
      path,
      readFileSync(path, "utf8").replace(/^status: .*$/m, "status: inbox"),
    );
  }
  session.writePreferences(profile, {
    tasksDir,
    projectsDir: join(vault, "projects"),
    areasDir: join(vault, "areas"),
  });
  app = new App(session, profile, USER_LOG_LEVEL);
  await app.start();
  const page = app.pages.main;
  await waitFor(
    "the tasks loaded",
    async () =>
      (await app.invoke("main", "list_tasks")).value.length === taskCount,
    120000,
  );
  await page.click('[data-testid="nav-inbox"]');
  const row = await page.waitForSelector('[data-testid="task-row"]', {
    timeout: 120000,
  });
  const taskId = await row.evaluate((element) => element.dataset.taskId);
  const path = (await app.invoke("main", "list_tasks")).value.find(
    (t) => t.id === taskId,
  ).path;
  // The long body goes in from outside before the task is opened.
  const text = readFileSync(path, "utf8");
  writeFileSync(
    path,
    text.slice(0, text.indexOf("\n---", 3) + 5) + "\n" + BODY,
  );
  await waitFor("the body read", async () =>
    (await app.invoke("main", "list_tasks")).value
      .find((t) => t.id === taskId)
      .body.includes("Last line"),
  );
  await row.click();
  const surface = '[data-testid="markdown-wysiwyg"] .ProseMirror';
  const editor = await page.waitForSelector(surface, {
    visible: true,
    timeout: 60000,
  });
  await editor.click();
  await page.keyboard.down("Control");
  await page.keyboard.press("End");
  await page.keyboard.up("Control");

  // Observed from the panel's body block: the editor may be rebuilt under the keyboard.
  await page.evaluate((surface) => {
    const state = { samples: [], pending: null, length: 0 };
    window.__typing = state;
    const shown = () =>
      document.querySelector(surface)?.textContent.length ?? 0;
    state.length = shown();
    document.addEventListener(
      "keydown",
      (event) => (state.pending = event.timeStamp),
      true,
    );
    new MutationObserver(() => {
      const start = state.pending;
      if (start === null || shown() === state.length) return;
      state.length = shown();
      state.pending = null;
      const inDocument = performance.now() - start;
      requestAnimationFrame(() =>
        state.samples.push({ inDocument, painted: performance.now() - start }),
      );
    }).observe(document.querySelector('[data-testid="detail-body"]'), {
      subtree: true,
      childList: true,
      characterData: true,
    });
  }, surface);

  const toDisk = [];
  let typed = "";
  for (let timed = 1; timed <= keystrokes; timed++) {
    const key = TEXT[(timed - 1) % TEXT.length];
    await page.keyboard.press(key);
    typed += key;
    await waitFor(
      `keystroke ${timed} in the editor`,
      () => page.evaluate((n) => window.__typing.samples.length >= n, timed),
      30000,
      10,
    );
    if (BATCH > 0 && timed % BATCH === 0) {
      const last = Date.now();
      await waitFor(
        "the typed text on disk",
        () => readFileSync(path, "utf8").includes(typed),
        30000,
        5,
      );
      toDisk.push(Date.now() - last);
    }
  }
  const samples = await page.evaluate(() => window.__typing.samples);
  console.log(
    `Inbox of ${taskCount} tasks; ${keystrokes} keystrokes at the end of a ${BODY.length}-byte body`,
  );
  report(
    "key press to the editor in the document",
    samples.map((s) => s.inDocument),
  );
  report(
    "key press to the editor painted",
    samples.map((s) => s.painted),
  );
  if (toDisk.length > 0)
    printFigure("last key to the body on disk", toDisk, { counted: "writes" });
} finally {
  await app?.stop();
  await session.stop();
}
