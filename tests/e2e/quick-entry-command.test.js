// `pellix-desktop --quick-entry`, the command a desktop binds to a key where it owns global
// shortcuts: it shows the running program's quick entry window, hides it on the next call,
// and with no program running starts one that shows only the quick entry window. Run on X11
// (the session's Xvfb with openbox) and under a headless Wayland compositor with the platform
// a Wayland session gets, Qt's Wayland platform.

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

// Runs `body` with a fresh profile and the environment of a session of that kind.
async function onPlatform(platform, body) {
  const profile = session.newProfile();
  if (platform === 'x11') {
    await body(profile, {});
    return;
  }
  const wayland = await startWayland(profile);
  try {
    await body(profile, wayland.env);
  } finally {
    wayland.stop();
  }
}

async function visible(app, label) {
  const answer = await app.invoke(label, 'plugin:window|is_visible');
  assert.equal(answer.ok, true, JSON.stringify(answer));
  return answer.value;
}

async function quickEntryCommand(app, env = {}) {
  assert.deepEqual(await app.secondLaunch(['--quick-entry'], env), { code: 0, signal: null });
}

for (const platform of ['x11', 'wayland']) {
  describe(`the quick entry command on ${platform}`, () => {
    test('with no program running it starts one that shows only quick entry', async () => {
      await onPlatform(platform, async (profile, env) => {
        const app = new App(session, profile, env);
        try {
          await app.start(['--quick-entry']);
          await waitFor('the quick entry window shown', () => visible(app, 'quick-pane'));
          assert.equal(await visible(app, 'main'), false);
          if (platform === 'wayland')
            assert.match(app.log, /\[pellix::desktop_shortcuts\] The desktop owns global/);

          await quickEntryCommand(app);
          await waitFor('the quick entry window hidden', async () => {
            return !(await visible(app, 'quick-pane'));
          });
          await quickEntryCommand(app);
          await waitFor('the quick entry window shown again', () => visible(app, 'quick-pane'));
          assert.equal(await visible(app, 'main'), false);

          // A plain start afterwards opens the main window.
          assert.deepEqual(await app.secondLaunch([]), { code: 0, signal: null });
          await waitFor('the main window shown', () => visible(app, 'main'));
          assert.equal(app.exited, null);
        } finally {
          await app.stop();
        }
      });
    });

    test('a running program shows its quick entry window and hides it again', async () => {
      await onPlatform(platform, async (profile, env) => {
        const app = new App(session, profile, env);
        try {
          await app.start();
          await waitFor('the main window shown', () => visible(app, 'main'));
          assert.equal(await visible(app, 'quick-pane'), false);

          // A Wayland desktop's token comes along (this compositor has no activation
          // protocol to check it against; the hand-over itself is tested in the shell's tests).
          await quickEntryCommand(app, { XDG_ACTIVATION_TOKEN: 'e2e-activation-token' });
          await waitFor('the quick entry window shown', () => visible(app, 'quick-pane'));
          if (platform === 'x11')
            await waitFor('the quick entry window focused', () =>
              app.pages['quick-pane'].evaluate(() => document.hasFocus()),
            );
          await quickEntryCommand(app);
          await waitFor('the quick entry window hidden', async () => {
            return !(await visible(app, 'quick-pane'));
          });
          assert.equal(await visible(app, 'main'), true);
        } finally {
          await app.stop();
        }
      });
    });
  });
}
