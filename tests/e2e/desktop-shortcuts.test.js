// Handing the quick entry shortcut to a Wayland desktop from the preferences, on a headless
// Wayland compositor with Qt's Wayland platform: GNOME's custom keyboard shortcuts through
// GSettings with GNOME's own schema (in GSettings' keyfile backend, in the profile's config
// folder), and the desktop portal's GlobalShortcuts against portal-stand-in.py, which stands in
// for a desktop's portal backend (none can run here).

import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { promisify } from 'node:util';
import { after, before, describe, test } from 'node:test';
import { byTestId, click } from './frame-support.js';
import { App, Session, repoRoot, startWayland, waitFor } from './harness.js';

const run = promisify(execFile);
const keybindings = '/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/';
const ours = `${keybindings}pellix-quick-entry/`;

let session;
before(async () => {
  session = await Session.start();
});
after(async () => {
  await session?.stop();
});

async function withWaylandApp(env, body) {
  const profile = session.newProfile();
  const wayland = await startWayland(profile);
  try {
    await body(profile, { ...wayland.env, ...env });
  } finally {
    wayland.stop();
  }
}

async function openQuickEntrySettings(app) {
  const main = app.pages.main;
  await main.bringToFront();
  await main.keyboard.down('Control');
  await main.keyboard.press('Comma');
  await main.keyboard.up('Control');
  await click(main, 'preferences-nav-quickEntry');
  await main.waitForSelector(byTestId('desktop-shortcut'), { visible: true, timeout: 60000 });
  return main;
}

const panelText = (page) =>
  page.$eval(byTestId('desktop-shortcut'), (element) => element.textContent);

async function visible(app, label) {
  return (await app.invoke(label, 'plugin:window|is_visible')).value;
}

describe('GNOME keyboard shortcuts', () => {
  test('the preferences add the quick entry command, follow the chord and remove it', async () => {
    await withWaylandApp(
      { XDG_CURRENT_DESKTOP: 'ubuntu:GNOME', GSETTINGS_BACKEND: 'keyfile' },
      async (profile, env) => {
        const gsettingsEnv = {
          ...process.env,
          XDG_CONFIG_HOME: profile.config,
          GSETTINGS_BACKEND: 'keyfile',
        };
        const gsettings = async (...args) =>
          (await run('gsettings', args, { env: gsettingsEnv })).stdout.trim();
        const list = () =>
          gsettings('get', 'org.gnome.settings-daemon.plugins.media-keys', 'custom-keybindings');
        const entry = (key) =>
          gsettings(
            'get',
            `org.gnome.settings-daemon.plugins.media-keys.custom-keybinding:${ours}`,
            key,
          );
        // A shortcut of the user's own, which must be kept.
        const own = `${keybindings}custom0/`;
        await gsettings(
          'set',
          'org.gnome.settings-daemon.plugins.media-keys',
          'custom-keybindings',
          `['${own}']`,
        );

        const app = new App(session, profile, env);
        try {
          await app.start();
          const main = await openQuickEntrySettings(app);
          await click(main, 'add-to-gnome');
          await waitFor("the shortcut in GNOME's list", async () => (await list()).includes(ours));
          assert.equal(await list(), `['${own}', '${ours}']`);
          assert.equal(await entry('name'), "'Pellix Desktop Quick Entry'");
          assert.match(await entry('command'), /^'\/.*pellix-desktop(-testing)? --quick-entry'$/);
          assert.equal(await entry('binding'), "'<Control><Shift>period'");
          await main.waitForSelector(byTestId('remove-from-gnome'), { visible: true });

          // A newly recorded chord follows into GNOME.
          await click(main, 'shortcut-recorder');
          await main.waitForSelector('[data-testid="shortcut-recorder"][data-recording]');
          await main.keyboard.down('Control');
          await main.keyboard.down('Alt');
          await main.keyboard.press('KeyK');
          await main.keyboard.up('Alt');
          await main.keyboard.up('Control');
          await waitFor(
            'the new chord in GNOME',
            async () => (await entry('binding')) === "'<Control><Alt>k'",
          );

          await click(main, 'remove-from-gnome');
          await waitFor(
            "the shortcut out of GNOME's list",
            async () => !(await list()).includes(ours),
          );
          assert.equal(await list(), `['${own}']`);
          assert.equal(await entry('binding'), "''");
          await main.waitForSelector(byTestId('add-to-gnome'), { visible: true });
        } finally {
          await app.stop();
        }
      },
    );
  });
});

describe('desktop portal', () => {
  test('the preferences bind the shortcut, its presses toggle quick entry, a restart binds again', async () => {
    // Debian's Python, which holds the D-Bus modules the bootstrap installs.
    const standIn = spawn('/usr/bin/python3', [join(repoRoot, 'tests/e2e/portal-stand-in.py')], {
      env: { ...process.env, ...session.env },
      stdio: ['pipe', 'pipe', 'inherit'],
    });
    const calls = [];
    createInterface({ input: standIn.stdout }).on('line', (line) => calls.push(JSON.parse(line)));
    const press = () => standIn.stdin.write('press\n');
    const bindings = () => calls.filter((c) => c.call === 'BindShortcuts');
    try {
      await waitFor('the portal stand-in', () => calls.includes('ready'));
      await withWaylandApp({ XDG_CURRENT_DESKTOP: 'KDE' }, async (profile, env) => {
        const first = new App(session, profile, env);
        try {
          await first.start();
          await first.waitForLog('quick entry is bound through the desktop portal');
          // At start the program only asks whether the desktop knows the shortcut already.
          await waitFor('the question', () => calls.some((c) => c.call === 'ListShortcuts'));
          assert.equal(bindings().length, 0);

          const main = await openQuickEntrySettings(first);
          await click(main, 'bind-portal');
          await waitFor('the binding', () => bindings().length === 1);
          assert.deepEqual(bindings()[0].shortcuts, [
            { id: 'quick-entry', trigger: 'CTRL+SHIFT+period' },
          ]);
          await waitFor('the bound state shown', async () =>
            (await panelText(main)).includes('The desktop has bound the shortcut'),
          );

          press();
          await waitFor('the quick entry window shown', () => visible(first, 'quick-pane'));
          press();
          await waitFor(
            'the quick entry window hidden',
            async () => !(await visible(first, 'quick-pane')),
          );
        } finally {
          await first.stop();
        }

        // The desktop remembers the shortcut: the next run binds it again unasked.
        const second = new App(session, profile, env);
        try {
          await second.start();
          await waitFor('the silent binding', () => bindings().length === 2);
          press();
          await waitFor('the quick entry window shown', () => visible(second, 'quick-pane'));
        } finally {
          await second.stop();
        }
      });
    } finally {
      standIn.kill('SIGTERM');
    }
  });
});
