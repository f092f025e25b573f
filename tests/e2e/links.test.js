// Links from other programs, the crash screen and a fresh page load, on the real program.

import assert from "node:assert/strict";
import { readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { App, Session, waitFor } from "./harness.js";
import {
  byTestId,
  sampleVaultProfile,
  textOf,
  waitForText,
} from "./frame-support.js";

let session;
before(async () => {
  session = await Session.start();
});
after(async () => {
  await session?.stop();
});

const tasksNamed = async (app, title) => {
  const answer = await app.invoke("main", "list_tasks");
  return answer.value.filter((task) => task.title === title);
};

/** The main page after a fresh load: a new page object, found again by its address. */
async function freshMainPage(app, old) {
  const page = await waitFor("the fresh main page", async () => {
    const pages = await app.browser.pages();
    return (
      pages.find((p) => p !== old && p.url().endsWith("index.html")) ?? null
    );
  });
  app.pages.main = page;
  return page;
}

// Makes the next drawing of the header, or of the components around it, throw: their fibers
// get a component that fails. Nothing above the crash boundary is touched.
function breakHeaderRendering(page) {
  return page.evaluate((selector) => {
    const element = document.querySelector(selector);
    const key = Object.keys(element).find((k) => k.startsWith("__reactFiber$"));
    const failing = () => {
      throw new Error("forced render error");
    };
    let broken = 0;
    for (
      let fiber = element[key];
      fiber && fiber.tag !== 1;
      fiber = fiber.return
    ) {
      if (fiber.tag !== 0) continue; // plain function components only
      fiber.type = failing;
      if (fiber.alternate) fiber.alternate.type = failing;
      broken++;
    }
    return broken;
  }, byTestId("header-title"));
}

describe("links from other programs", () => {
  let app;
  let profile;
  const startLink = "pellix://new?title=Started+by+link&status=ready";
  const earlyLinks = [
    "pellix://new?title=Sent+during+start&status=ready",
    "pellix://open?path=", // completed below with the profile's vault path
  ];

  before(async () => {
    profile = sampleVaultProfile(session);
    earlyLinks[1] += encodeURIComponent(
      join(profile.vault, "tasks/book-dentist-check-up.md"),
    );
    app = new App(session, profile);
    const starting = app.start([startLink]);
    // The instance listens from here on; the page is still loading, so both links wait.
    await app.waitForLog("Application starting up");
    for (const link of earlyLinks)
      assert.equal((await app.secondLaunch([link])).code, 0);
    await starting;
  });
  after(async () => {
    await app?.stop();
  });

  test("the starting link and two links sent during start-up are all carried out, in order", async () => {
    const done = [startLink, ...earlyLinks].map(
      (link) => `Deep link carried out: ${link}`,
    );
    for (const line of done) await app.waitForLog(line);
    const positions = done.map((line) => app.log.indexOf(line));
    assert.deepEqual(
      positions,
      [...positions].sort((a, b) => a - b),
    );
    assert.equal((await tasksNamed(app, "Started by link")).length, 1);
    assert.equal((await tasksNamed(app, "Sent during start")).length, 1);
    // The last link opened a task of the sample vault: its list was loaded by then.
    const page = app.pages.main;
    await waitForText(page, "header-title", "Inbox");
    await waitFor(
      "the task in the detail panel",
      async () =>
        (await page.$eval(byTestId("detail-title"), (field) => field.value)) ===
        "Book dentist check-up",
    );
  });

  test("a second launch creates the ready task without the impossible due date and shows it", async () => {
    const link = "pellix://new?title=Buy+milk&status=ready&due=2025-13-45";
    assert.equal((await app.secondLaunch([link])).code, 0);
    const task = await waitFor("the new task", () =>
      tasksNamed(app, "Buy milk").then((t) => t[0]),
    );
    assert.equal(task.status, "ready");
    assert.equal(task.due, null);
    assert.doesNotMatch(readFileSync(task.path, "utf8"), /due:/);
    const page = app.pages.main;
    await waitForText(page, "header-title", "No Area");
    await waitFor("the new task in the detail panel", async () =>
      page.$eval(
        byTestId("detail-title"),
        (field) =>
          field.value === "Buy milk" && document.activeElement === field,
      ),
    );
  });

  test("a render error shows the crash screen, keeps one record, and Reload brings the views back", async () => {
    const page = app.pages.main;
    assert.ok((await breakHeaderRendering(page)) > 0);
    assert.equal(
      (await app.secondLaunch(["pellix://open?view=calendar"])).code,
      0,
    );
    await page.waitForSelector(byTestId("crash-screen"), { timeout: 60000 });
    assert.equal(
      await textOf(page, "crash-screen"),
      "Something went wrongThe application encountered an unexpected error. Your data has been saved automatically.Reload ApplicationTry Again",
    );

    const recovery = join(profile.appData, "recovery");
    const records = await waitFor("the crash record", () => {
      try {
        const found = readdirSync(recovery).filter((name) =>
          name.startsWith("crash-"),
        );
        return found.length > 0 ? found : null;
      } catch {
        return null;
      }
    });
    assert.equal(records.length, 1);
    assert.match(records[0], /^crash-\d{13}\.json$/);
    const record = JSON.parse(readFileSync(join(recovery, records[0]), "utf8"));
    assert.equal(record.crashInfo.error, "forced render error");
    assert.equal(String(record.timestamp), records[0].slice(6, 19));
    assert.match(record.url, /index\.html$/);
    assert.ok(record.userAgent.length > 0);
    assert.ok(record.crashInfo.componentStack.length > 0);

    const buttons = await page.$$('[data-testid="crash-screen"] button');
    await buttons[0].click();
    const fresh = await freshMainPage(app, page);
    await waitForText(fresh, "header-title", "Today");
    assert.equal(await fresh.$(byTestId("crash-screen")), null);
  });
});

describe("a fresh page load right after start", () => {
  test("the views come back", async () => {
    const profile = sampleVaultProfile(session);
    const app = new App(session, profile);
    try {
      await app.start();
      // At once, while the page is still setting up its channel and loading the lists.
      const old = app.pages.main;
      // The answer may never arrive: the page that asked is replaced.
      void app.invoke("main", "plugin:process|reload_page").catch(() => null);
      const fresh = await freshMainPage(app, old);
      await waitForText(fresh, "header-title", "Today");
      assert.ok((await textOf(fresh, "main-header")).length > 0);
    } finally {
      await app.stop();
    }
  });
});
