// The real application under Xvfb: windows, bridge, single instance, deep links, the global
// shortcut, window geometry and navigation rules.

import assert from 'node:assert/strict';
import { existsSync, readFileSync, renameSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { App, Session, waitFor } from './harness.js';

const NOT_CONFIGURED = 'Vault not configured - user needs to set directory paths in preferences';

let session;
before(async () => {
  session = await Session.start();
});
after(async () => {
  await session?.stop();
});

async function withApp(prepare, body, args = []) {
  const profile = session.newProfile();
  prepare?.(profile);
  const app = new App(session, profile);
  try {
    await app.start(args);
    await body(app, profile);
  } finally {
    await app.stop();
  }
  return profile;
}

function vaultPreferences(profile, overrides = {}) {
  return {
    tasksDir: join(profile.vault, 'tasks'),
    projectsDir: join(profile.vault, 'projects'),
    areasDir: join(profile.vault, 'areas'),
    ...overrides,
  };
}

async function geometry(app, title) {
  const [id] = await app.windowId(title);
  const text = await session.x('xdotool', 'getwindowgeometry', '--shell', id);
  const values = Object.fromEntries(text.split('\n').map((line) => line.split('=')));
  return { id, x: +values.X, y: +values.Y, width: +values.WIDTH, height: +values.HEIGHT };
}

const screenSize = async () => {
  const [width, height] = (await session.x('xdotool', 'getdisplaygeometry')).split(' ').map(Number);
  return { width, height };
};

const visible = async (app) => (await app.invoke('quick-pane', 'plugin:window|is_visible')).value;
const press = (chord) => session.x('xdotool', 'key', chord);
const quickGeometry = async (app) => ({
  ...(await app.invoke('quick-pane', 'plugin:window|outer_position')).value,
  ...(await app.invoke('quick-pane', 'plugin:window|inner_size')).value,
});
const opaqueClass = (app) =>
  app.pages['quick-pane'].evaluate(() =>
    document.documentElement.classList.contains('opaque-window'),
  );

/** The quick entry window is the card alone: 620 wide, centred, 40 below the frame's top. */
async function assertOpaqueCard(app) {
  const screen = await screenSize();
  const frame = {
    x: Math.trunc((screen.width - 800) / 2),
    y: Math.trunc((screen.height - 700) / 2),
  };
  const cardHeight = () =>
    app.pages['quick-pane'].evaluate(() =>
      Math.ceil(document.querySelector('.quick-entry-card').getBoundingClientRect().height),
    );
  await waitFor('the page drawn opaque', () => opaqueClass(app));
  const expected = async () => ({
    x: frame.x + 90,
    y: frame.y + 40,
    width: 620,
    height: await cardHeight(),
  });
  await waitFor('the window fitted to the card', async () => {
    const [actual, wanted] = [await quickGeometry(app), await expected()];
    return wanted.height > 100 && JSON.stringify(actual) === JSON.stringify(wanted);
  }).catch(async (error) => {
    assert.deepEqual(await quickGeometry(app), await expected());
    throw error;
  });
  assert.equal((await app.invoke('quick-pane', 'plugin:window|shows_frame_part')).value, true);
}

/** With a compositing manager the window is the whole translucent 800x700 frame, centred. */
async function assertTranslucentFrame(app) {
  const screen = await screenSize();
  await waitFor('the page drawn translucent', async () => !(await opaqueClass(app)));
  assert.deepEqual(await quickGeometry(app), {
    x: Math.trunc((screen.width - 800) / 2),
    y: Math.trunc((screen.height - 700) / 2),
    width: 800,
    height: 700,
  });
  assert.equal((await app.invoke('quick-pane', 'plugin:window|shows_frame_part')).value, false);
}

describe('start-up', () => {
  test('first run opens a centred 1000x700 main window that cannot shrink', async () => {
    await withApp(null, async (app) => {
      await app.waitForLog(NOT_CONFIGURED);
      await app.waitForLog('Quick pane window created (hidden)');
      const screen = await screenSize();
      const main = await waitFor('the main window', () => geometry(app, 'Pellix Desktop'));
      assert.deepEqual({ width: main.width, height: main.height }, { width: 1000, height: 700 });
      assert.ok(Math.abs(main.x - (screen.width - 1000) / 2) <= 1, `x ${main.x}`);
      assert.ok(Math.abs(main.y - (screen.height - 700) / 2) <= 1, `y ${main.y}`);
      assert.equal(await app.pages.main.title(), 'Pellix Desktop');

      // The window manager enforces the size the window asks for as its minimum; the hint is
      // the verdict, since no event tells when a refused resize has been dealt with.
      const hints = await session.x('xprop', '-id', String(main.id), 'WM_NORMAL_HINTS');
      assert.match(hints, /minimum size: 1000 by 700/);
      await session.x('xdotool', 'windowsize', main.id, '600', '400');
      const after = await geometry(app, 'Pellix Desktop');
      assert.ok(
        after.width >= 1000 && after.height >= 700,
        `shrunk to ${after.width}x${after.height}`,
      );

      const configured = await app.invoke('main', 'is_vault_configured');
      assert.deepEqual(configured, { ok: true, value: false });
      await session.screenshot('first-run-main');

      // Xvfb offers no direct rendering: the windows are drawn in software, and the
      // processor-run OpenGL driver (with its compiler) is never loaded.
      await app.waitForLog('The display offers no direct rendering: drawing in software');
      const mapped = readFileSync(`/proc/${app.child.pid}/maps`, 'utf8');
      assert.doesNotMatch(mapped, /\/dri\/|libLLVM/);
    });
  });

  test('preferences naming the vault make list_tasks answer from the page', async () => {
    await withApp(
      (profile) => session.writePreferences(profile, vaultPreferences(profile)),
      async (app) => {
        await app.waitForLog('Initializing vault from preferences: tasks=');
        const tasks = await app.invoke('main', 'list_tasks');
        assert.equal(tasks.ok, true);
        assert.deepEqual(tasks.value.map((t) => t.title).sort(), [
          'Buy milk',
          'Call the plumber',
          'Write the quarterly report',
        ]);
        const unknown = await app.invoke('main', 'get_task', { id: '0000000000000000' });
        assert.equal(unknown.ok, false);
        assert.equal(unknown.value.type, 'entityNotFound');
        const rejected = await app.invoke('main', 'no_such_command');
        assert.equal(rejected.ok, false);
        assert.equal(typeof rejected.value, 'string');
        await session.screenshot('vault-main');
      },
    );
  });

  test('a missing vault directory is logged and the program keeps running', async () => {
    await withApp(
      (profile) =>
        session.writePreferences(
          profile,
          vaultPreferences(profile, { areasDir: join(profile.vault, 'gone') }),
        ),
      async (app) => {
        await app.waitForLog('Failed to initialize vault: ');
        assert.equal(app.exited, null);
        const configured = await app.invoke('main', 'is_vault_configured');
        assert.deepEqual(configured, { ok: true, value: false });
      },
    );
  });

  test('an unregistrable stored shortcut is logged at Error and the program runs on', async () => {
    await withApp(
      (profile) => session.writePreferences(profile, { quickPaneShortcut: 'Ctrl+Nope' }),
      async (app) => {
        await app.waitForLog("[ERROR][pellix::startup] Failed to register shortcut 'Ctrl+Nope': ");
        await app.waitForLog(NOT_CONFIGURED);
        assert.equal(app.exited, null);
        const update = await app.invoke('main', 'update_quick_pane_shortcut', { shortcut: null });
        assert.deepEqual(update, { ok: true, value: null });
      },
    );
  });
});

describe('single instance', () => {
  test('a second launch restores the minimised main window and delivers links', async () => {
    await withApp(null, async (app) => {
      await app.invoke('main', 'plugin:window|minimize');
      await waitFor(
        'minimised',
        async () => (await app.invoke('main', 'plugin:window|is_minimized')).value,
      );

      const plain = await app.secondLaunch();
      assert.equal(plain.code, 0);
      await waitFor(
        'restored',
        async () => !(await app.invoke('main', 'plugin:window|is_minimized')).value,
      );
      assert.equal((await app.windowId('Pellix Desktop')).length, 1);

      const linked = await app.secondLaunch(['pellix://open?view=inbox']);
      assert.equal(linked.code, 0);
      const events = await waitFor('the deep link', async () => {
        const all = await app.events('main');
        return all.find((e) => e.name === 'deep-link://new-url');
      });
      assert.deepEqual(events.payload, ['pellix://open?view=inbox']);
      assert.equal(
        (await app.events('quick-pane')).some((e) => e.name === 'deep-link://new-url'),
        false,
      );
      assert.equal((await app.windowId('Pellix Desktop')).length, 1);
    });
  });
});

describe('quick entry shortcut', () => {
  test('the default chord toggles a quick entry window centred as its card; updates move the chord', async () => {
    await withApp(null, async (app) => {
      await app.waitForLog('Registered quick pane shortcut: CommandOrControl+Shift+.');
      assert.equal(await visible(app), false);

      await press('ctrl+shift+period');
      await waitFor('the quick pane shown', () => visible(app));
      // Bare Xvfb has no compositing manager: the window is the opaque card alone, at the
      // card's place in the centred frame, as tall as the card.
      await assertOpaqueCard(app);

      await press('ctrl+shift+period');
      await waitFor('the quick pane hidden', async () => !(await visible(app)));

      const updated = await app.invoke('main', 'update_quick_pane_shortcut', {
        shortcut: 'CmdOrCtrl+Shift+K',
      });
      assert.deepEqual(updated, { ok: true, value: null });
      // Key presses reach the app in order: once the new chord has acted, the old one was
      // seen before it, and it must not have triggered.
      const triggered = () => app.log.split('Quick pane shortcut triggered').length - 1;
      const before = triggered();
      await press('ctrl+shift+period');
      await press('ctrl+shift+k');
      await waitFor('the quick pane shown by the new chord', () => visible(app));
      assert.equal(triggered(), before + 1, 'the old chord still works');
      await press('ctrl+shift+k');
      await waitFor('the quick pane hidden by the new chord', async () => !(await visible(app)));

      const bad = await app.invoke('main', 'update_quick_pane_shortcut', { shortcut: 'Ctrl+Nope' });
      assert.equal(bad.ok, false);
      assert.match(bad.value, /^Failed to register shortcut 'Ctrl\+Nope': /);
      // A refused chord leaves the one the user had.
      const beforeRefused = triggered();
      await press('ctrl+shift+k');
      await waitFor('the quick pane shown by the kept chord', () => visible(app));
      await press('ctrl+shift+period');
      await press('ctrl+shift+k');
      await waitFor('the quick pane hidden by the kept chord', async () => !(await visible(app)));
      assert.equal(triggered(), beforeRefused + 2, 'the released chord acted');

      const dismissed = await app.invoke('main', 'dismiss_quick_pane');
      assert.deepEqual(dismissed, { ok: true, value: null });
      const shown = await app.invoke('main', 'show_quick_pane');
      assert.deepEqual(shown, { ok: true, value: null });
      assert.equal(await visible(app), true);
      // A close request only hides the window: it stays for the next show.
      await app.invoke('quick-pane', 'plugin:window|close');
      await waitFor('the quick pane hidden by close', async () => !(await visible(app)));
      assert.deepEqual(await app.invoke('main', 'toggle_quick_pane'), { ok: true, value: null });
      assert.equal(await visible(app), true);
    });
  });
});

describe('compositing', () => {
  // One screen pixel as ImageMagick writes it ("srgb(246,246,247)").
  const pixel = (x, y) =>
    session
      .x('import', '-window', 'root', '-crop', `1x1+${x}+${y}`, 'txt:-')
      .then((text) => text.split('\n')[1].split(' ').pop());

  test('the quick entry window follows a compositing manager that starts and stops', async () => {
    await withApp(null, async (app) => {
      await app.waitForLog('Registered quick pane shortcut: CommandOrControl+Shift+.');
      const toggle = async (shown) => {
        await press('ctrl+shift+period');
        await waitFor(`the quick pane ${shown ? 'shown' : 'hidden'}`, async () =>
          shown ? visible(app) : !(await visible(app)),
        );
      };
      await toggle(true);
      await assertOpaqueCard(app);
      await toggle(false);

      const stopCompositor = await session.startCompositor();
      try {
        // Far from the card and its shadow, the frame lets the window behind show through,
        // also after the page was drawn opaque.
        const screen = await screenSize();
        // The top-left corner shows the main window's grey title bar; an opaque frame is white.
        const corner = [
          Math.trunc((screen.width - 800) / 2) + 5,
          Math.trunc((screen.height - 700) / 2) + 5,
        ];
        const behind = await pixel(...corner);
        await toggle(true);
        await assertTranslucentFrame(app);
        // Once the card's blue Save button shows over the white page behind, the frame around
        // it is drawn too.
        const frame = await quickGeometry(app);
        const save = await app.pages['quick-pane'].$eval('[data-testid="entry-save"]', (e) => {
          const rect = e.getBoundingClientRect();
          return [Math.round(rect.x + 6), Math.round(rect.y + rect.height / 2)];
        });
        const onScreen = [frame.x + save[0], frame.y + save[1]];
        await waitFor('the card on the screen', async () => (await pixel(...onScreen)) !== 'white');
        assert.equal(await pixel(...corner), behind, 'the frame hides the window behind');
        await toggle(false);
      } finally {
        await stopCompositor();
      }
      // Chosen again at the next show.
      await toggle(true);
      await assertOpaqueCard(app);
      await toggle(false);
    });
  });
});

describe('window geometry', () => {
  test('closing the main window saves its geometry and the next start restores it', async () => {
    const profile = session.newProfile();
    let app = new App(session, profile);
    await app.start();
    const main = await waitFor('the main window', () => geometry(app, 'Pellix Desktop'));
    await session.x('xdotool', 'windowsize', main.id, '1100', '760');
    await session.x('xdotool', 'windowmove', main.id, '40', '30');
    await waitFor('the move', async () => {
      const g = await geometry(app, 'Pellix Desktop');
      return g.x === 40 && g.y === 30 && g.width === 1100;
    });
    // The page goes away with its window, so the answer may never arrive.
    app.invoke('main', 'plugin:window|close').catch(() => {});
    await app.waitForLog('Cleanup complete, allowing close to proceed');
    assert.deepEqual(await app.exitPromise, { code: 0, signal: null });
    assert.match(app.log, /Window state saved successfully/);
    const file = join(profile.appConfig, '.window-state.json');
    assert.ok(existsSync(file), 'no .window-state.json');
    const saved = JSON.parse(readFileSync(file, 'utf8'));
    assert.equal(saved['quick-pane'], undefined);
    await app.disconnect();

    app = new App(session, profile);
    await app.start();
    try {
      const restored = await waitFor('the restored window', () => geometry(app, 'Pellix Desktop'));
      assert.deepEqual(
        { x: restored.x, y: restored.y, width: restored.width, height: restored.height },
        { x: 40, y: 30, width: 1100, height: 760 },
      );
      await app.invoke('main', 'plugin:window|maximize');
      await waitFor(
        'maximised',
        async () => (await app.invoke('main', 'plugin:window|is_maximized')).value,
      );
      app.invoke('main', 'plugin:window|close').catch(() => {});
      await app.exitPromise;
    } finally {
      await app.stop();
    }

    app = new App(session, profile);
    await app.start();
    try {
      await waitFor(
        'maximised again',
        async () => (await app.invoke('main', 'plugin:window|is_maximized')).value,
      );
    } finally {
      await app.stop();
    }
  });
});

describe('vault watcher', () => {
  test('an outside edit reaches both pages as vault-changed', async () => {
    await withApp(
      (profile) => session.writePreferences(profile, vaultPreferences(profile)),
      async (app, profile) => {
        await app.waitForLog('Scanned vault:');
        const count = async (label) =>
          (await app.events(label)).filter((e) => e.name === 'vault-changed').length;
        const before = { main: await count('main'), quick: await count('quick-pane') };

        // Another program saves a task file the way editors do: a new file renamed over it.
        // That is one notification, so exactly one event at any machine speed (a write in
        // place is several, which a slow machine may spread over two quiet periods).
        const task = join(profile.vault, 'tasks', 'buy-milk.md');
        const saved = join(profile.vault, 'buy-milk.md.saving');
        writeFileSync(saved, readFileSync(task, 'utf8').replace(/status: \w+/, 'status: done'));
        renameSync(saved, task);

        await waitFor(
          'vault-changed on the main page',
          async () => (await count('main')) > before.main,
        );
        await waitFor(
          'vault-changed on the quick entry page',
          async () => (await count('quick-pane')) > before.quick,
        );
        assert.equal(await count('main'), before.main + 1);
      },
    );
  });
});

describe('navigation', () => {
  test('pages stay on their origin; only allowed links reach the system opener', async () => {
    await withApp(null, async (app) => {
      const page = app.pages.main;
      const origin = page.url();
      await page.evaluate(() => {
        location.href = 'https://example.com/';
      });
      // The shell logs each navigation request as it decides it: after that line the page
      // has either moved or stayed for good.
      const decided = (url) =>
        waitFor(`the navigation to ${url} decided`, () => app.log.includes(`) to ${url}\n`));
      await decided('https://example.com/');
      assert.equal(page.url(), origin);

      const click = (href) =>
        page.evaluate((href) => {
          const link = document.createElement('a');
          link.href = href;
          link.textContent = href;
          document.body.appendChild(link);
          link.click();
        }, href);
      await click('javascript:window.__ranScript = true');
      await click('file:///etc/passwd');
      await click('http://example.com/from-link');
      await waitFor(
        'the system opener',
        () =>
          existsSync(session.openerLog) &&
          readFileSync(session.openerLog, 'utf8').includes('http://example.com/from-link'),
      );
      // A mail link reaches the mail program without fields that would attach a local file.
      await click('mailto:a@b.example?attach=/etc/passwd&subject=Hi');
      await waitFor('the mail link at the system opener', () =>
        readFileSync(session.openerLog, 'utf8').includes('mailto:a@b.example?subject=Hi'),
      );
      assert.equal(readFileSync(session.openerLog, 'utf8').includes('attach'), false);
      // The page handles the clicks in order: once the last one reached the opener, the two
      // before it have had their (lack of) effect.
      assert.equal(await page.evaluate(() => window.__ranScript), undefined);
      assert.equal(page.url(), origin);

      const refused = await app.invoke('main', 'plugin:opener|open_url', {
        url: 'file:///etc/passwd',
      });
      assert.equal(refused.ok, false);
      const opened = readFileSync(session.openerLog, 'utf8');
      assert.equal(opened.includes('file://'), false);
      assert.equal(opened.includes('javascript:'), false);
    });
  });
});
