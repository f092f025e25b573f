// Where X11 is missing or is not Qt's first choice: the program still opens its windows,
// and runs without a global shortcut when none can exist.

import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { App, Session, waitFor } from './harness.js';

let session;
before(async () => {
  session = await Session.start();
});
after(async () => {
  await session?.stop();
});

async function withApp(extraEnv, body) {
  const profile = session.newProfile();
  const app = new App(session, profile, extraEnv(profile));
  try {
    await app.start();
    await body(app);
  } finally {
    await app.stop();
  }
}

describe('platforms', () => {
  test('with no shortcut backend at all the program logs an Error and runs on', async () => {
    await withApp(
      () => ({ QT_QPA_PLATFORM: 'offscreen' }),
      async (app) => {
        await app.waitForLog('[ERROR][pellix::shell] Global shortcuts unavailable: ');
        await app.waitForLog('Quick pane window created (hidden)');
        assert.equal(app.exited, null);
        const configured = await app.invoke('main', 'is_vault_configured');
        assert.deepEqual(configured, { ok: true, value: false });
      },
    );
  });

  test('a Wayland session opens the windows on X11 and keeps the global shortcut', async () => {
    const profile = session.newProfile();
    // A real Wayland compositor without a screen, so that Qt's Wayland platform would work.
    const socket = 'pellix-wayland';
    const weston = spawn('weston', ['--backend=headless-backend.so', `--socket=${socket}`], {
      env: { ...process.env, XDG_RUNTIME_DIR: profile.runtime },
      stdio: 'ignore',
    });
    try {
      await waitFor('the Wayland compositor', () => existsSync(join(profile.runtime, socket)));
      const app = new App(session, profile, {
        QT_QPA_PLATFORM: undefined,
        XDG_SESSION_TYPE: 'wayland',
        WAYLAND_DISPLAY: socket,
      });
      try {
        await app.start();
        await app.waitForLog('Registered quick pane shortcut: CommandOrControl+Shift+.');
        const windows = await waitFor('the main window on X11', () =>
          app.windowId('Pellix Desktop'),
        );
        assert.equal(windows.length, 1);
        assert.ok(!app.log.includes('Global shortcuts unavailable'), app.log);
      } finally {
        await app.stop();
      }
    } finally {
      weston.kill('SIGTERM');
    }
  });
});
