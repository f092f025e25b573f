// The updater on the real program against a local update server: the check, a download whose
// signature does not verify, a missing polkit agent, and an install.

import assert from "node:assert/strict";
import {
  createHash,
  generateKeyPairSync,
  randomBytes,
  sign,
} from "node:crypto";
import {
  chmodSync,
  existsSync,
  mkdirSync,
  readFileSync,
  readdirSync,
  writeFileSync,
} from "node:fs";
import { createServer } from "node:http";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { App, Session, waitFor } from "./harness.js";

// A minisign key pair made here, in the form the program reads: the base64 of the .pub file.
function minisignKeys() {
  const { publicKey, privateKey } = generateKeyPairSync("ed25519");
  const id = randomBytes(8);
  const raw = Buffer.from(publicKey.export({ format: "jwk" }).x, "base64url");
  const line = Buffer.concat([Buffer.from("Ed"), id, raw]).toString("base64");
  const file = `untrusted comment: minisign public key ${id.toString("hex")}\n${line}\n`;
  return { id, privateKey, publicKey: Buffer.from(file).toString("base64") };
}

// A pre-hashed minisign signature of `data`, as the base64 of the .minisig file.
function minisign(keys, data) {
  const digest = createHash("blake2b512").update(data).digest();
  const signature = sign(null, digest, keys.privateKey);
  const trusted = "timestamp:1700000000\tfile:pellix-desktop_0.2.0_amd64.deb";
  const global = sign(
    null,
    Buffer.concat([signature, Buffer.from(trusted)]),
    keys.privateKey,
  );
  const text =
    "untrusted comment: signature from minisign secret key\n" +
    `${Buffer.concat([Buffer.from("ED"), keys.id, signature]).toString("base64")}\n` +
    `trusted comment: ${trusted}\n${global.toString("base64")}\n`;
  return Buffer.from(text).toString("base64");
}

let session;
let server;
let app;
let profile;
let pkexecLog;
let pkexecExit;
const keys = minisignKeys();
const served = { manifest: null, package: Buffer.alloc(0) };

before(async () => {
  session = await Session.start();
  server = createServer((request, response) => {
    if (request.url === "/manifest.json") {
      response.writeHead(200, { "content-type": "application/json" });
      response.end(JSON.stringify(served.manifest));
    } else if (request.url === "/pellix-desktop_0.2.0_amd64.deb") {
      response.writeHead(200, { "content-length": served.package.length });
      response.end(served.package);
    } else {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const base = `http://127.0.0.1:${server.address().port}`;
  served.manifest = { version: "0.1.2", platforms: {} };

  profile = session.newProfile();
  // pkexec stands in for the polkit agent: it records what it would run as root, with a hash
  // of the package it was given, and answers with the exit code the test chooses.
  const bin = join(profile.home, "bin");
  mkdirSync(bin);
  pkexecLog = join(profile.home, "pkexec.log");
  pkexecExit = join(profile.home, "pkexec.exit");
  writeFileSync(pkexecExit, "0");
  writeFileSync(
    join(bin, "pkexec"),
    `#!/bin/sh\nfor last; do :; done\necho "$* $(sha256sum "$last" | cut -d' ' -f1)" >> '${pkexecLog}'\nexit $(cat '${pkexecExit}')\n`,
  );
  chmodSync(join(bin, "pkexec"), 0o755);
  app = new App(session, profile, {
    PATH: `${bin}:${session.env.PATH}`,
    PELLIX_UPDATE_ENDPOINT: `${base}/manifest.json`,
    PELLIX_UPDATE_PUBKEY: keys.publicKey,
  });
  await app.start();
  served.release = (bytes, signedBytes = bytes) => {
    served.package = bytes;
    served.manifest = {
      version: "0.2.0",
      notes: "Faster lists",
      pub_date: "2026-12-01T00:00:00Z",
      platforms: {
        "linux-x86_64": {
          url: `${base}/pellix-desktop_0.2.0_amd64.deb`,
          signature: minisign(keys, signedBytes),
        },
      },
    };
  };
});
after(async () => {
  await app?.stop();
  server?.close();
  await session?.stop();
});

const updatesDir = () => join(profile.cache, "app.pellix.desktop", "updates");
const pkexecCalls = () =>
  existsSync(pkexecLog)
    ? readFileSync(pkexecLog, "utf8").trim().split("\n")
    : [];
const sha256 = (bytes) => createHash("sha256").update(bytes).digest("hex");

describe("the updater", () => {
  test("finds nothing while the server offers the running version", async () => {
    // The check five seconds after start has run and shown nothing.
    await app.waitForLog("No update: 0.1.2 is the latest");
    assert.deepEqual(await app.invoke("main", "plugin:updater|check"), {
      ok: true,
      value: null,
    });
  });

  test("refuses a download whose signature does not verify and installs nothing", async () => {
    const genuine = randomBytes(200_000);
    const tampered = Buffer.from(genuine);
    tampered[1000] ^= 0xff;
    served.release(tampered, genuine);
    const check = await app.invoke("main", "plugin:updater|check");
    assert.deepEqual(check, {
      ok: true,
      value: {
        version: "0.2.0",
        currentVersion: "0.1.2",
        notes: "Faster lists",
        date: "2026-12-01T00:00:00Z",
      },
    });
    const install = await app.invoke(
      "main",
      "plugin:updater|download_and_install",
    );
    assert.equal(install.ok, false);
    assert.match(
      install.value,
      /signature does not verify .*nothing was installed/,
    );
    assert.deepEqual(pkexecCalls(), []);
    assert.deepEqual(readdirSync(updatesDir()), []);
  });

  test("keeps the verified package and says where when no polkit agent can ask", async () => {
    const genuine = randomBytes(300_000);
    served.release(genuine);
    writeFileSync(pkexecExit, "127");
    assert.equal(
      (await app.invoke("main", "plugin:updater|check")).value.version,
      "0.2.0",
    );
    const install = await app.invoke(
      "main",
      "plugin:updater|download_and_install",
    );
    const kept = join(updatesDir(), "pellix-desktop_0.2.0.deb");
    assert.equal(install.ok, false);
    assert.match(install.value, /no polkit agent could ask/);
    assert.ok(install.value.includes(kept), install.value);
    assert.equal(sha256(readFileSync(kept)), sha256(genuine));
  });

  test("installs a correctly signed package through pkexec, reporting progress", async () => {
    const genuine = randomBytes(400_000);
    served.release(genuine);
    writeFileSync(pkexecExit, "0");
    assert.equal(
      (await app.invoke("main", "plugin:updater|check")).value.version,
      "0.2.0",
    );
    const install = await app.invoke(
      "main",
      "plugin:updater|download_and_install",
    );
    assert.deepEqual(install, { ok: true, value: null });
    const kept = join(updatesDir(), "pellix-desktop_0.2.0.deb");
    assert.equal(
      pkexecCalls().at(-1),
      `apt-get install -y --allow-downgrades ${kept} ${sha256(genuine)}`,
    );
    const progress = (await app.events("main")).filter(
      (e) => e.name === "updater://progress",
    );
    assert.ok(progress.length > 0);
    assert.deepEqual(progress.at(-1).payload, {
      downloaded: genuine.length,
      total: genuine.length,
    });
  });
});
