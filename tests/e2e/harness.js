// Runs the real pellix-desktop in an isolated desktop session: Xvfb (when there is no
// display), openbox, a private D-Bus session bus, fresh XDG directories and a temporary
// vault. Pages are reached over Qt WebEngine's remote-debugging port with puppeteer-core.

import { spawn, execFile } from 'node:child_process';
import {
  cpSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  rmSync,
  writeFileSync,
  chmodSync,
} from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import puppeteer from 'puppeteer-core';

const here = dirname(fileURLToPath(import.meta.url));
export const repoRoot = resolve(here, '../..');
// The test build: the same program, except that it takes its update address and key from the
// environment and fetches from the tests' local http servers.
export const appBinary =
  process.env.PELLIX_DESKTOP ?? join(repoRoot, 'build/src/shell/pellix-desktop-testing');
export const artifactsDir = join(here, 'artifacts');
const run = promisify(execFile);

// Every process the harness starts, ended when the test process ends however it ends.
const children = new Set();
function track(child) {
  children.add(child);
  child.once('exit', () => children.delete(child));
  return child;
}
process.once('exit', () => {
  for (const child of children) child.kill('SIGKILL');
});
for (const signal of ['SIGINT', 'SIGTERM']) process.once(signal, () => process.exit(130));

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/**
 * Polls until `probe` returns a truthy value; fails with `what` after `timeoutMs`. The bound
 * only catches a hang: a passing condition returns at once, and a loaded machine needs room.
 */
export async function waitFor(what, probe, timeoutMs = 60000, intervalMs = 100) {
  const deadline = Date.now() + timeoutMs;
  let last;
  while (Date.now() < deadline) {
    try {
      last = await probe();
      if (last) return last;
    } catch (error) {
      last = error;
    }
    await sleep(intervalMs);
  }
  throw new Error(
    `timed out waiting for ${what} (last: ${last instanceof Error ? last.message : JSON.stringify(last)})`,
  );
}

/**
 * Waits until the page's finite CSS transitions and animations (theme colours, fades) have
 * ended, so a screenshot shows the settled page. Endless ones (spinners) do not count.
 */
export async function animationsSettled(page) {
  await waitFor("the page's transitions to end", () =>
    page.evaluate(() =>
      document
        .getAnimations()
        .every(
          (animation) =>
            animation.playState !== 'running' ||
            animation.effect?.getComputedTiming().iterations === Infinity,
        ),
    ),
  );
}

function freePort() {
  return new Promise((resolvePort, reject) => {
    const server = createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolvePort(port));
    });
    server.on('error', reject);
  });
}

/** One desktop session shared by a test file: display, window manager and session bus. */
export class Session {
  processes = [];
  env = {};

  static async start() {
    const session = new Session();
    await session.#start();
    return session;
  }

  async #start() {
    this.root = mkdtempSync(join(tmpdir(), 'pellix-e2e-'));
    let display = process.env.DISPLAY;
    if (!display) {
      // Xvfb takes the first free display number and prints it once it accepts clients: test
      // files started side by side cannot pick the same one.
      const xvfb = this.#spawn('Xvfb', [
        '-displayfd',
        '1',
        '-screen',
        '0',
        '1920x1080x24',
        '-nolisten',
        'tcp',
      ]);
      display = await new Promise((resolveDisplay, reject) => {
        let printed = '';
        xvfb.stdout.on('data', (data) => {
          printed += data;
          if (printed.includes('\n')) resolveDisplay(`:${printed.trim()}`);
        });
        xvfb.once('exit', () => reject(new Error('Xvfb ended')));
      });
    }
    this.env.DISPLAY = display;
    const bus = this.#spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1']);
    this.env.DBUS_SESSION_BUS_ADDRESS = await new Promise((resolveBus, reject) => {
      bus.stdout.once('data', (data) => resolveBus(String(data).trim()));
      bus.once('exit', () => reject(new Error('dbus-daemon ended')));
    });
    this.#spawn('openbox', ['--sm-disable']);
    // A window mapped before the window manager runs stays unmanaged: wait until openbox has
    // taken the screen (it names its check window on the root window then). A session where
    // it does not show within ten seconds goes on without it, as the tests that need no
    // window manager can.
    await waitFor(
      'the window manager',
      async () => /window id/.test(await this.x('xprop', '-root', '_NET_SUPPORTING_WM_CHECK')),
      10000,
      20,
    ).catch(() => console.warn('e2e: openbox did not take the screen within 10 s'));
    // The system opener, recorded instead of starting a browser.
    const bin = join(this.root, 'bin');
    mkdirSync(bin);
    this.openerLog = join(this.root, 'opened.txt');
    writeFileSync(join(bin, 'xdg-open'), `#!/bin/sh\necho "$1" >> '${this.openerLog}'\n`);
    chmodSync(join(bin, 'xdg-open'), 0o755);
    this.env.PATH = `${bin}:${process.env.PATH}`;
  }

  #spawn(command, args) {
    const child = track(
      spawn(command, args, {
        env: { ...process.env, ...this.env },
        stdio: ['ignore', 'pipe', 'ignore'],
      }),
    );
    this.processes.push(child);
    return child;
  }

  /**
   * Starts a compositing manager on the session's display, as desktops with effects run
   * one; resolves once it owns the screen's compositing selection. Stop it with the
   * returned function.
   */
  async startCompositor() {
    const compositor = this.#spawn('xcompmgr', []);
    await waitFor('the compositing manager', () => this.compositing());
    return async () => {
      compositor.kill('SIGTERM');
      await waitFor('the compositing manager gone', async () => !(await this.compositing()));
    };
  }

  /** Whether xcompmgr runs: it names the window that holds the compositing selection. */
  async compositing() {
    const found = await this.x('xdotool', 'search', '--name', '^xcompmgr$').catch(() => '');
    return found !== '';
  }

  /** Runs an X tool (xdotool, import) on the session's display. */
  async x(command, ...args) {
    const { stdout } = await run(command, args, {
      env: { ...process.env, ...this.env },
    });
    return stdout.trim();
  }

  async screenshot(name) {
    mkdirSync(artifactsDir, { recursive: true });
    const file = join(artifactsDir, `${name}.png`);
    await this.x('import', '-window', 'root', file);
    return file;
  }

  /** A fresh user profile: XDG directories and, when asked, a copy of the fixture vault. */
  newProfile() {
    const home = mkdtempSync(join(this.root, 'home-'));
    const dirs = {
      home,
      data: join(home, 'data'),
      config: join(home, 'config'),
      cache: join(home, 'cache'),
      runtime: join(home, 'runtime'),
      vault: join(home, 'vault'),
    };
    for (const dir of [dirs.data, dirs.config, dirs.cache, dirs.runtime])
      mkdirSync(dir, { recursive: true, mode: 0o700 });
    cpSync(join(here, 'fixtures/vault'), dirs.vault, { recursive: true });
    dirs.appData = join(dirs.data, 'app.pellix.desktop');
    dirs.appConfig = join(dirs.config, 'app.pellix.desktop');
    return dirs;
  }

  /** Writes preferences.json for a profile. */
  writePreferences(profile, preferences) {
    mkdirSync(profile.appData, { recursive: true });
    writeFileSync(join(profile.appData, 'preferences.json'), JSON.stringify(preferences, null, 2));
  }

  async stop() {
    for (const child of this.processes.reverse()) child.kill('SIGTERM');
    await sleep(200);
    rmSync(this.root, { recursive: true, force: true });
  }
}

/**
 * Starts a headless Wayland compositor (weston) in a profile's runtime directory and resolves
 * to the environment that puts the program into a Wayland session on it, plus `stop`.
 */
export async function startWayland(profile) {
  const socket = 'pellix-wayland';
  const weston = track(
    spawn('weston', ['--backend=headless-backend.so', `--socket=${socket}`], {
      env: { ...process.env, XDG_RUNTIME_DIR: profile.runtime },
      stdio: 'ignore',
    }),
  );
  await waitFor('the Wayland compositor', () => existsSync(join(profile.runtime, socket)));
  return {
    env: {
      QT_QPA_PLATFORM: undefined,
      XDG_SESSION_TYPE: 'wayland',
      WAYLAND_DISPLAY: socket,
      // The headless compositor has no input device, and Qt 6.4's Wayland text input then
      // dereferences the missing one as soon as a text field takes the focus. A desktop
      // always has one; here the compose input method stands in for the text input.
      QT_IM_MODULE: 'compose',
    },
    stop: () => weston.kill('SIGTERM'),
  };
}

function pagesDir() {
  if (process.env.PELLIX_PAGES_DIR) return process.env.PELLIX_PAGES_DIR;
  const dist = join(repoRoot, 'ui/dist');
  return existsSync(join(dist, 'index.html')) ? dist : join(here, 'stub-pages');
}

// Finds the bridge object the page connected (a QWebChannel QObject whose __id__ is
// "bridge") among the page's live objects, and records every event it receives. Reloading
// the page with a script in place would be simpler, but the web engine stalls on a second
// navigation early in the page's life.
async function attachToBridge(page) {
  await page.evaluate(() => {
    window.__e2eEvents = [];
    window.__e2eAttach = (bridge) => {
      if (window.__e2eBridge) return;
      window.__e2eBridge = bridge;
      bridge.event.connect((name, payload) =>
        window.__e2eEvents.push({ name, payload: JSON.parse(payload) }),
      );
    };
  });
  const prototype = await page.evaluateHandle(() => Object.prototype);
  const objects = await page.queryObjects(prototype);
  const found = await page.evaluate((all) => {
    const bridge = all.find(
      (o) => o && o.__id__ === 'bridge' && typeof o.invoke === 'function' && o.settled,
    );
    if (bridge) window.__e2eAttach(bridge);
    return Boolean(bridge);
  }, objects);
  await objects.dispose();
  await prototype.dispose();
  if (!found)
    // The page has not connected a channel of its own: connect one for the tests.
    await page.evaluate(
      () =>
        new Promise(
          (resolve) =>
            new window.QWebChannel(window.qt.webChannelTransport, (channel) => {
              window.__e2eAttach(channel.objects.bridge);
              resolve();
            }),
        ),
    );
}

/** A running pellix-desktop with its log and pages. */
export class App {
  log = '';
  exited = null;

  /** `extraEnv` adds to the program's environment; a key set to undefined is removed. */
  constructor(session, profile, extraEnv = {}) {
    this.session = session;
    this.profile = profile;
    this.extraEnv = extraEnv;
  }

  env() {
    const env = {
      ...process.env,
      ...this.session.env,
      HOME: this.profile.home,
      XDG_DATA_HOME: this.profile.data,
      XDG_CONFIG_HOME: this.profile.config,
      XDG_CACHE_HOME: this.profile.cache,
      XDG_RUNTIME_DIR: this.profile.runtime,
      TMPDIR: this.profile.runtime,
      PELLIX_PAGES_DIR: pagesDir(),
      PELLIX_LOG: 'debug',
      QTWEBENGINE_DISABLE_SANDBOX: '1',
      QTWEBENGINE_CHROMIUM_FLAGS: '--disable-gpu',
      QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${this.port}`,
      ...this.extraEnv,
    };
    for (const [key, value] of Object.entries(env)) if (value === undefined) delete env[key];
    return env;
  }

  /**
   * Starts the program and connects to both pages; `bridge: false` leaves the pages' bridge
   * alone (no `invoke`), so that the page holds nothing the tests put there.
   */
  async start(args = [], { bridge = true } = {}) {
    await this.launch(args);
    await this.connect({ bridge });
    return this;
  }

  /** Starts the program without connecting to its pages. */
  async launch(args = []) {
    this.port = await freePort();
    this.startedAt = Date.now();
    this.child = track(
      spawn(appBinary, args, {
        env: this.env(),
        stdio: ['ignore', 'pipe', 'pipe'],
      }),
    );
    const collect = (data) => {
      this.log += String(data);
    };
    this.child.stdout.on('data', collect);
    this.child.stderr.on('data', collect);
    this.exitPromise = new Promise((r) =>
      this.child.once('exit', (code, signal) => {
        this.exited = { code, signal };
        r(this.exited);
      }),
    );
  }

  async connect({ bridge = true } = {}) {
    const browserURL = `http://127.0.0.1:${this.port}`;
    this.browser ??= await this.#debugger();
    this.pages = {};
    for (const [label, file] of [
      ['main', 'index.html'],
      ['quick-pane', 'quick-pane.html'],
    ]) {
      const page = await waitFor(`the ${label} page`, async () => {
        const pages = await this.browser.pages();
        return pages.find((p) => p.url().endsWith(file));
      });
      await waitFor(`the ${label} page loaded`, () =>
        page.evaluate(() => document.readyState === 'complete'),
      );
      if (bridge) await attachToBridge(page);
      this.pages[label] = page;
    }
  }

  // The web engine opens its debugging port while the program sets up; asked often, the
  // port answers soon after it opens.
  #debugger() {
    const browserURL = `http://127.0.0.1:${this.port}`;
    return waitFor(
      'the debugging port',
      () => puppeteer.connect({ browserURL, defaultViewport: null }),
      30000,
      10,
    );
  }

  /**
   * The main page as soon as the web engine has it, before its document has loaded: for
   * timing what the page does while it starts.
   */
  async earlyMainPage() {
    this.browser ??= await this.#debugger();
    const target = await waitFor(
      'the main page',
      () =>
        this.browser.targets().find((t) => t.type() === 'page' && t.url().endsWith('index.html')),
      30000,
      5,
    );
    return target.page();
  }

  /**
   * Calls a command from a page; resolves to { ok, value }, with the `path` it was read from
   * when the answer was large.
   */
  async invoke(label, command, args = {}) {
    return this.pages[label].evaluate(
      (command, argsJson) =>
        new Promise((resolveCall) => {
          const bridge = window.__e2eBridge;
          const callId = 1_000_000 + Math.floor(Math.random() * 1_000_000_000);
          const done = () => {
            bridge.settled.disconnect(onSettled);
            bridge.settledAt.disconnect(onSettledAt);
          };
          const onSettled = (id, ok, text) => {
            if (id !== callId) return;
            done();
            resolveCall({ ok, value: JSON.parse(text) });
          };
          // Large answers are read from the address the shell gives, as the page reads them.
          const onSettledAt = (id, ok, path) => {
            if (id !== callId) return;
            done();
            const request = new XMLHttpRequest();
            request.open('GET', path);
            request.onload = () =>
              resolveCall({
                ok,
                value: JSON.parse(request.responseText),
                path,
              });
            request.send();
          };
          bridge.settled.connect(onSettled);
          bridge.settledAt.connect(onSettledAt);
          bridge.invoke(callId, command, argsJson);
        }),
      command,
      JSON.stringify(args),
    );
  }

  /** Events a page has received so far. */
  events(label) {
    return this.pages[label].evaluate(() => window.__e2eEvents);
  }

  async waitForLog(text, timeoutMs = 60000) {
    await waitFor(`log line "${text}"`, () => this.log.includes(text), timeoutMs);
  }

  /** The X window id of a window by its title. */
  async windowId(title) {
    const ids = await this.session.x('xdotool', 'search', '--onlyvisible', '--name', `^${title}$`);
    return ids.split('\n').filter(Boolean);
  }

  async disconnect() {
    if (this.browser) await this.browser.disconnect().catch(() => {});
    this.browser = null;
  }

  /** Ends the program: SIGTERM, then SIGKILL when it does not go. */
  async stop() {
    await this.disconnect();
    if (this.exited) return this.exited;
    this.child.kill('SIGTERM');
    const done = await Promise.race([this.exitPromise, sleep(5000).then(() => null)]);
    if (!done) this.child.kill('SIGKILL');
    return this.exitPromise;
  }

  /**
   * Runs a second launch with the same profile; resolves to its exit. `extraEnv` adds to its
   * environment (a desktop's activation token, say).
   */
  secondLaunch(args = [], extraEnv = {}) {
    return new Promise((resolveLaunch) => {
      const env = { ...this.env(), ...extraEnv };
      delete env.QTWEBENGINE_REMOTE_DEBUGGING;
      const child = track(spawn(appBinary, args, { env, stdio: 'ignore' }));
      const timer = setTimeout(() => child.kill('SIGKILL'), 60000);
      child.once('exit', (code, signal) => {
        clearTimeout(timer);
        resolveLaunch({ code, signal });
      });
    });
  }
}
