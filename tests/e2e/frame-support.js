// Helpers for the main window's frame tests: the sample vault, a recorder of the commands a
// page sends, and element geometry by test id.

import { cpSync, mkdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { animationsSettled, App, artifactsDir, repoRoot, waitFor } from './harness.js';

export const sampleVault = join(repoRoot, 'examples/vault');
// Git ignores the artifacts folder.
export const screenshotsDir = artifactsDir;

export const byTestId = (id) => `[data-testid="${id}"]`;

/** A profile whose vault is a fresh copy of the sample vault, named in the preferences. */
export function sampleVaultProfile(session, preferences = {}) {
  const profile = session.newProfile();
  rmSync(profile.vault, { recursive: true, force: true });
  cpSync(sampleVault, profile.vault, { recursive: true });
  session.writePreferences(profile, {
    tasksDir: join(profile.vault, 'tasks'),
    projectsDir: join(profile.vault, 'projects'),
    areasDir: join(profile.vault, 'areas'),
    ...preferences,
  });
  return profile;
}

/** Starts the program on the sample vault and waits until the frame shows Today. */
export async function startOnSampleVault(session, preferences) {
  const profile = sampleVaultProfile(session, preferences);
  const app = new App(session, profile);
  try {
    await app.start();
    await waitForText(app.pages.main, 'header-title', 'Today');
  } catch (error) {
    await app.stop();
    throw error;
  }
  return { app, profile };
}

/** The trimmed text of the element with that test id, or null when there is none. */
export function textOf(page, testId) {
  return page.evaluate(
    (selector) => document.querySelector(selector)?.textContent?.trim() ?? null,
    byTestId(testId),
  );
}

export async function waitForText(page, testId, expected, timeoutMs = 60000) {
  await waitFor(
    `${testId} to read "${expected}"`,
    async () => (await textOf(page, testId)) === expected,
    timeoutMs,
  );
}

/** The element's rectangle in CSS pixels, or null when it is not in the page. */
export function rectOf(page, testId) {
  return page.evaluate((selector) => {
    const element = document.querySelector(selector);
    if (!element) return null;
    const { x, y, width, height } = element.getBoundingClientRect();
    return { x, y, width, height };
  }, byTestId(testId));
}

export async function click(page, testId) {
  const element = await page.waitForSelector(byTestId(testId), {
    visible: true,
    timeout: 60000,
  });
  await element.click();
}

/**
 * After a drop the drag library swallows clicks for a moment, so that releasing the card is
 * not also a click on what lies under it. An inert click on the view's title is repeated until
 * one reaches the page: the next click of a test then does what it says.
 */
export async function untilClicksArrive(page) {
  await waitFor('clicks reaching the page again', async () => {
    await page.evaluate(() => {
      window.__e2eClickArrived = false;
      document.body.addEventListener('click', () => (window.__e2eClickArrived = true), {
        once: true,
      });
    });
    await click(page, 'header-title');
    return page.evaluate(() => window.__e2eClickArrived);
  });
}

/**
 * Wraps the page's bridge so that every command the page sends is recorded with its
 * answer. The page's data layer calls `invoke` on this same object, so the record holds
 * exactly what the UI sent.
 */
export async function recordCommands(page) {
  await page.evaluate(() => {
    const bridge = window.__e2eBridge;
    if (window.__e2eCommands) return;
    const sent = [];
    const byId = new Map();
    const original = bridge.invoke.bind(bridge);
    bridge.invoke = (callId, command, argsJson) => {
      const entry = {
        callId,
        command,
        args: JSON.parse(argsJson || '{}'),
        at: Date.now(),
      };
      sent.push(entry);
      byId.set(callId, entry);
      return original(callId, command, argsJson);
    };
    bridge.settled.connect((callId, ok, resultJson) => {
      const entry = byId.get(callId);
      if (!entry) return;
      entry.ok = ok;
      entry.result = JSON.parse(resultJson || 'null');
    });
    window.__e2eCommands = sent;
  });
  return {
    /** Commands sent since the recorder started, oldest first. */
    all: () => page.evaluate(() => window.__e2eCommands),
    /** Forgets what was recorded so far. */
    clear: () => page.evaluate(() => window.__e2eCommands.splice(0)),
    names: () => page.evaluate(() => window.__e2eCommands.map((entry) => entry.command)),
  };
}

/** Saves a screenshot of a page (the whole window content) among the test artifacts. */
export async function pageScreenshot(page, name) {
  mkdirSync(screenshotsDir, { recursive: true });
  const path = join(screenshotsDir, `${name}.png`);
  await page.screenshot({ path });
  return path;
}

/** Saves a screenshot of the whole X screen, window manager decorations included. */
export async function desktopScreenshot(session, name) {
  mkdirSync(screenshotsDir, { recursive: true });
  const path = join(screenshotsDir, `${name}.png`);
  await session.x('import', '-window', 'root', path);
  return path;
}

/** Waits for the sidebar entry of an area or project by its title and returns its handle. */
export function sidebarEntry(page, kind, title) {
  return waitFor(`the sidebar ${kind} "${title}"`, async () => {
    const found = await page.evaluateHandle(
      (prefix, title) =>
        [...document.querySelectorAll(`[data-testid^="${prefix}"]`)].find(
          (element) => element.textContent.trim() === title,
        ) ?? null,
      `nav-${kind}-`,
      title,
    );
    return (await found.jsonValue()) === null ? null : found;
  });
}

/** The centre of an element's box, in page pixels. */
export async function centre(handle) {
  const box = await handle.boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

/**
 * Presses at `from`, moves past the 8-pixel drag threshold, then to `to`; runs `whileDown`
 * there (a wait for the drop target) and releases, also when it throws.
 */
export async function dragPointer(page, from, to, whileDown) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  try {
    await page.mouse.move(from.x + 12, from.y + 4, { steps: 4 });
    await page.mouse.move(to.x, to.y, { steps: 16 });
    await whileDown();
  } finally {
    await page.mouse.up();
  }
}

/** Waits for the task card with this title (its aria-label) and returns its handle. */
export function taskCard(page, title) {
  return waitFor(`the card "${title}"`, async () => {
    const handle = await page.evaluateHandle(
      (title) =>
        [...document.querySelectorAll('[data-testid="task-card"]')].find(
          (element) => element.getAttribute('aria-label') === title,
        ) ?? null,
      title,
    );
    return (await handle.jsonValue()) === null ? null : handle;
  });
}

/** Waits for the task row with this title and returns its handle. */
export function taskRow(page, title) {
  return waitFor(`the row "${title}"`, async () => {
    const handle = await page.evaluateHandle(
      (title) =>
        [...document.querySelectorAll('[data-testid="task-row"]')].find(
          (row) => row.querySelector('[data-testid="row-title"]')?.textContent.trim() === title,
        ) ?? null,
      title,
    );
    return (await handle.jsonValue()) === null ? null : handle;
  });
}

/** Clicks the sidebar entry of an area or project by its title. */
export async function clickSidebarEntry(page, kind, title) {
  await (await sidebarEntry(page, kind, title)).click();
}

/** Puts the page in the light or dark theme and waits until its colours have settled. */
export async function setTheme(page, theme) {
  await page.evaluate((theme) => {
    document.documentElement.classList.remove('light', 'dark');
    document.documentElement.classList.add(theme);
  }, theme);
  await animationsSettled(page);
}

/**
 * Opens the context menu of an element; returns at once, while the native popup is up.
 * A right click through the debugging protocol waits for the page's answer, which comes only
 * once the native popup closes; the page's own event, sent after this call returns, opens the
 * same menu without holding the protocol.
 */
export async function openContextMenu(element, offsetX = 20) {
  await element.evaluate((element, offsetX) => {
    const box = element.getBoundingClientRect();
    setTimeout(() =>
      element.dispatchEvent(
        new MouseEvent('contextmenu', {
          bubbles: true,
          cancelable: true,
          button: 2,
          clientX: box.x + offsetX,
          clientY: box.y + box.height / 2,
        }),
      ),
    );
  }, offsetX);
}

/** The program's windows on screen (a native popup is one of its own). */
export async function programWindows(session) {
  const ids = await session
    .x('xdotool', 'search', '--onlyvisible', '--classname', 'pellix-desktop')
    .catch(() => '');
  return ids.split('\n').filter(Boolean).length;
}

/** Presses a chord (held in order, let go in reverse) with the focus wherever it is now. */
export async function pressChord(page, ...keys) {
  for (const key of keys) await page.keyboard.down(key);
  for (const key of [...keys].reverse()) await page.keyboard.up(key);
}

/** Moves keyboard focus out of any field, onto the page itself. */
export async function blurFocus(page) {
  await page.evaluate(() => {
    if (document.activeElement instanceof HTMLElement) document.activeElement.blur();
  });
}
