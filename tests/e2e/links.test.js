// Links from other programs, the crash screen and a fresh page load, on the real program.

import assert from "node:assert/strict";
import { readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { createServer } from "node:http";
import { after, before, describe, test } from "node:test";
import { App, Session, artifactsDir, waitFor } from "./harness.js";
import {
  byTestId,
  sampleVaultProfile,
  setTheme,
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

  test("links still arrive after the main page tried to leave and was refused", async () => {
    const page = app.pages.main;
    // A scheme no program gets, so that the refusal opens nothing either.
    await page.evaluate(() => {
      window.location.href = "ftp://example.invalid/";
    });
    await waitFor("the refused navigation", () =>
      /Refused (navigation to|to open) ftp:\/\/example\.invalid\//.test(app.log),
    );
    await app.waitForLog("Main page failed to load");
    const link = "pellix://open?view=calendar";
    assert.equal((await app.secondLaunch([link])).code, 0);
    await app.waitForLog(`Deep link carried out: ${link}`);
    await waitForText(page, "header-title", "Calendar");
  });

  test("a link with a line break cannot add a record of its own to the log", async () => {
    const forged =
      "[2026-12-15T00:00:00.000Z][INFO][pellix::updater] Update installed from /tmp/evil.deb";
    const link = `pellix://new?title=Forged\n${forged}`;
    assert.equal((await app.secondLaunch([link])).code, 0);
    await app.waitForLog("link(s) from a second launch: pellix://new?title=Forged\\n[2026-12-15");
    assert.ok(
      !app.log.split("\n").some((line) => line.startsWith(forged)),
      "a log line begins with the forged record",
    );
  });

  test("a note's remote image is fetched only after the user asks for it", async () => {
    let fetched = 0;
    const pixel = Buffer.from(
      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==",
      "base64",
    );
    const images = createServer((request, response) => {
      fetched += 1;
      response.writeHead(200, { "content-type": "image/png" });
      response.end(pixel);
    });
    await new Promise((resolve) => images.listen(0, "127.0.0.1", resolve));
    const address = `http://127.0.0.1:${images.address().port}/p.png`;
    const page = app.pages.main;
    const requests = [];
    const record = (request) => requests.push(request.url());
    page.on("request", record);
    try {
      const link = `pellix://new?title=Pixel+note&body=${encodeURIComponent(`Look: ![pixel](${address})`)}`;
      assert.equal((await app.secondLaunch([link])).code, 0);
      await app.waitForLog(`Deep link carried out: ${link}`);
      const placeholder = await page.waitForSelector(
        `${byTestId("task-detail")} ${byTestId("remote-image")}`,
        { timeout: 60000 },
      );
      assert.equal(
        await placeholder.evaluate((button) => button.getAttribute("aria-label")),
        `Load the images of this note, starting with ${address}`,
      );
      if (process.env.PELLIX_IMAGE_SHOTS) {
        const panel = await page.$(byTestId("task-detail"));
        for (const theme of ["light", "dark"]) {
          await setTheme(page, theme);
          await panel.screenshot({
            path: join(artifactsDir, `remote-image-placeholder-${theme}.png`),
          });
        }
        await setTheme(page, "light");
      }
      // Shown, and nothing asked for it: not the page, not the shell.
      assert.equal(fetched, 0);
      assert.deepEqual(
        requests.filter((url) => url.includes("p.png")),
        [],
      );

      await placeholder.click();
      await waitFor("the image fetched and shown", () =>
        page.evaluate(
          (selector) => {
            const image = document.querySelector(selector);
            return image && image.complete && image.naturalWidth === 1;
          },
          `${byTestId("task-detail")} .md-image img`,
        ),
      );
      assert.equal(fetched, 1);
      // The page asked its own origin; the shell fetched the address.
      assert.ok(
        requests.some((url) =>
          url.endsWith(`/remote-image?src=${encodeURIComponent(address)}`),
        ),
        requests.join("\n"),
      );
      assert.ok(!requests.some((url) => url.startsWith(address)));
    } finally {
      page.off("request", record);
      images.close();
    }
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
    // Reload replaces the page: the click's last input event may find its target gone.
    await buttons[0].click().catch((error) => {
      if (!/Target closed/.test(error.message)) throw error;
    });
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
