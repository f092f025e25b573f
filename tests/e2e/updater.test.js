// The updater on the real program (its test build, which takes the update address and key from
// the environment) against a local update server: the check, manifests whose signature does not
// verify, a local file address, an older package offered as newer, a download whose signature
// does not verify, a missing polkit agent, and an install.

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
import { execFileSync } from "node:child_process";
import { createServer } from "node:http";
import { dirname, join } from "node:path";
import { after, before, describe, test } from "node:test";
import { App, Session, appBinary } from "./harness.js";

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
function minisign(keys, data, trusted = "timestamp:1700000000\tfile:pellix-desktop.deb") {
  const digest = createHash("blake2b512").update(data).digest();
  const signature = sign(null, digest, keys.privateKey);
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

// A real Debian package of this version, as the release tooling would build it.
let packageCount = 0;
function debianPackage(version, filler = randomBytes(50_000)) {
  const root = join(profile.home, `deb-${(packageCount += 1)}`);
  mkdirSync(join(root, "DEBIAN"), { recursive: true });
  mkdirSync(join(root, "usr/share/pellix-desktop"), { recursive: true });
  writeFileSync(
    join(root, "DEBIAN/control"),
    `Package: pellix-desktop\nVersion: ${version}\nArchitecture: amd64\n` +
      "Maintainer: Test <test@example.org>\nDescription: test package\n",
  );
  writeFileSync(join(root, "usr/share/pellix-desktop/filler"), filler);
  execFileSync("dpkg-deb", ["--build", "--root-owner-group", "-Znone", root, `${root}.deb`], {
    stdio: "ignore",
  });
  return readFileSync(`${root}.deb`);
}

let session;
let server;
let base;
let app;
let profile;
let pkexecLog;
let pkexecExit;
const keys = minisignKeys();
const served = { manifest: null, manifestSignature: null, package: Buffer.alloc(0) };
const manifestText = () => JSON.stringify(served.manifest);

before(async () => {
  session = await Session.start();
  server = createServer((request, response) => {
    if (request.url === "/manifest.json") {
      response.writeHead(200, { "content-type": "application/json" });
      response.end(manifestText());
    } else if (request.url === "/manifest.json.minisig") {
      response.writeHead(200, { "content-type": "text/plain" });
      response.end(served.manifestSignature ?? minisign(keys, manifestText()));
    } else if (request.url.startsWith("/pellix-desktop_")) {
      response.writeHead(200, { "content-length": served.package.length });
      response.end(served.package);
    } else {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  base = `http://127.0.0.1:${server.address().port}`;
  served.manifest = { version: "0.1.2", platforms: {} };

  profile = session.newProfile();
  // pkexec stands in for the polkit agent: it records what it would run as root and answers
  // with the exit code the test chooses.
  const bin = join(profile.home, "bin");
  mkdirSync(bin);
  pkexecLog = join(profile.home, "pkexec.log");
  pkexecExit = join(profile.home, "pkexec.exit");
  writeFileSync(pkexecExit, "0");
  writeFileSync(
    join(bin, "pkexec"),
    `#!/bin/sh\necho "$*" >> '${pkexecLog}'\nexit $(cat '${pkexecExit}')\n`,
  );
  chmodSync(join(bin, "pkexec"), 0o755);
  app = new App(session, profile, {
    PATH: `${bin}:${session.env.PATH}`,
    PELLIX_UPDATE_ENDPOINT: `${base}/manifest.json`,
    PELLIX_UPDATE_PUBKEY: keys.publicKey,
  });
  await app.start();
  // Offers `bytes` as release `version`, signed over `signedBytes`; the manifest is signed by
  // the server unless a test sets another signature.
  served.release = (bytes, { version = "0.2.0", signedBytes = bytes, url } = {}) => {
    served.package = bytes;
    served.manifestSignature = null;
    served.manifest = {
      version,
      notes: "Faster lists",
      pub_date: "2026-12-01T00:00:00Z",
      platforms: {
        "linux-x86_64": {
          url: url ?? `${base}/pellix-desktop_${version}_amd64.deb`,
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
const installStep = join(dirname(appBinary), "pellix-install-update");

describe("the updater", () => {
  test("finds nothing while the server offers the running version", async () => {
    // The check five seconds after start has run and shown nothing.
    await app.waitForLog("No update: 0.1.2 is the latest");
    assert.deepEqual(await app.invoke("main", "plugin:updater|check"), {
      ok: true,
      value: null,
    });
  });

  test("refuses a manifest whose signature does not verify", async () => {
    const stranger = minisignKeys();
    for (const [what, signature] of [
      ["signed over other text", () => minisign(keys, "{}")],
      ["signed with another key", () => minisign(stranger, manifestText())],
      ["not signed at all", () => ""],
    ]) {
      served.release(debianPackage("0.2.0"));
      served.manifestSignature = signature();
      const check = await app.invoke("main", "plugin:updater|check");
      assert.equal(check.ok, false, what);
      assert.match(check.value, /manifest's signature/, what);
    }
    assert.deepEqual(pkexecCalls(), []);
  });

  test("refuses a package address that is a local file", async () => {
    const bytes = debianPackage("0.2.0");
    const local = join(profile.home, "pellix-desktop_0.2.0_amd64.deb");
    writeFileSync(local, bytes);
    served.release(bytes, { url: `file://${local}` });
    const check = await app.invoke("main", "plugin:updater|check");
    assert.equal(check.ok, false);
    assert.match(check.value, /package address file:.* is not https/);
    const install = await app.invoke("main", "plugin:updater|download_and_install");
    assert.equal(install.ok, false);
    assert.deepEqual(pkexecCalls(), []);
  });

  test("refuses a genuinely signed older package offered as a newer version", async () => {
    const old = debianPackage("0.0.1");
    served.release(old, { version: "99.0.0" });
    assert.equal(
      (await app.invoke("main", "plugin:updater|check")).value.version,
      "99.0.0",
    );
    const install = await app.invoke("main", "plugin:updater|download_and_install");
    assert.equal(install.ok, false);
    assert.match(
      install.value,
      /offered as version 99\.0\.0 is the package pellix-desktop 0\.0\.1; nothing was installed/,
    );
    assert.deepEqual(pkexecCalls(), []);
  });

  test("refuses a download whose signature does not verify and installs nothing", async () => {
    const genuine = debianPackage("0.2.0");
    const tampered = Buffer.from(genuine);
    tampered[tampered.length - 1000] ^= 0xff;
    served.release(tampered, { signedBytes: genuine });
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
    // The packages refused after they verified stay for the user to look at; this one went.
    assert.ok(!readdirSync(updatesDir()).some((name) => name.endsWith(".part")));
  });

  test("keeps the verified package and says where when no polkit agent can ask", async () => {
    const genuine = debianPackage("0.2.0");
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

  test("installs a correctly signed package through the root-run install step, reporting progress", async () => {
    const genuine = debianPackage("0.2.0", randomBytes(400_000));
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
    // Root gets the hash of the bytes that verified and the offered version to check again.
    assert.equal(
      pkexecCalls().at(-1),
      `${installStep} ${kept} ${sha256(genuine)} 0.2.0`,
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
