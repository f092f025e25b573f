// Where X11 is missing or is not the session's platform: the program still opens its
// windows, and runs without a global shortcut when none can exist.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { App, Session, startWayland, waitFor } from './harness.js';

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

  test('a Wayland session opens the windows on Wayland and leaves the shortcut to the desktop', async () => {
    const profile = session.newProfile();
    // A real Wayland compositor without a screen, so that Qt's Wayland platform works.
    const wayland = await startWayland(profile);
    try {
      const app = new App(session, profile, { ...wayland.env, XDG_CURRENT_DESKTOP: 'e2e' });
      try {
        await app.start();
        await app.waitForLog("Windows on Qt's wayland platform");
        // The chord is still registered: the settings hand it to the desktop from here.
        await app.waitForLog('Registered quick pane shortcut: CommandOrControl+Shift+.');
        assert.deepEqual(await app.windowId('Pellix Desktop').catch(() => []), []);
        assert.ok(!app.log.includes('Global shortcuts unavailable'), app.log);
        const binding = await app.invoke('main', 'plugin:shortcuts|desktop_binding');
        assert.equal(binding.value.session, 'wayland');
        assert.equal(binding.value.method, 'manual');
        assert.match(binding.value.command, /pellix-desktop(-testing)? --quick-entry$/);
      } finally {
        await app.stop();
      }
    } finally {
      wayland.stop();
    }
  });
});
