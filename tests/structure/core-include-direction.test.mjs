// Shows the core's include check rejecting includes against the direction and accepting the
// ones along it, on a small tree of its own.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, test } from 'node:test';
import { wrongIncludes } from './core-include-direction.mjs';

const core = mkdtempSync(join(tmpdir(), 'core-includes-'));
after(() => rmSync(core, { recursive: true, force: true }));

function treeWith(files) {
  rmSync(core, { recursive: true, force: true });
  for (const [path, text] of Object.entries(files)) {
    mkdirSync(dirname(join(core, path)), { recursive: true });
    writeFileSync(join(core, path), text);
  }
  return wrongIncludes(core);
}

const along = {
  'log.h': '#pragma once\n',
  'fs/text_file.h': '#pragma once\n#include "log.h"\n',
  'fs/win/wide_text.h': '#pragma once\n#include "fs/text_file.h"\n',
  'vault/scanner.cpp': '#include "vault/scanner.h"\n#include "fs/text_file.h"\n',
  'vault/win/win_watch_backend.cpp': '#include "vault/scanner.h"\n#include "fs/win/wide_text.h"\n',
  'services/cli_config.cpp': '#include <string>\n#include "vault/scanner.h"\n',
  'app/startup.h': '#include "commands/command_router.h"\n#include "services/cli_config.h"\n',
};

test('includes along the direction pass', () => {
  assert.deepEqual(treeWith(along), []);
});

test('includes against the direction are rejected, each with its file and line', () => {
  const cases = [
    ['services/startup.h', '#include "commands/app_commands.h"\n', 'services/startup.h:1'],
    ['vault/watch_backend.cpp', '\n#include "services/quick_pane.h"\n', 'vault/watch_backend.cpp:2'],
    ['fs/win/file_replace_win.cpp', '#include "vault/entity_id.h"\n', 'fs/win/file_replace_win.cpp:1'],
    ['log.cpp', '#include "fs/utf8_path.h"\n', 'log.cpp:1'],
    ['vault/entities.h', '#include <QString>\n', 'vault/entities.h:1'],
    ['gui/window.cpp', '#include "log.h"\n', 'gui/window.cpp:1'],
  ];
  for (const [path, text, where] of cases) {
    const problems = treeWith({ ...along, [path]: text });
    assert.equal(problems.length, 1, `${path}: ${problems.join('; ')}`);
    assert.ok(problems[0].startsWith(`${where}: `), problems[0]);
  }
});
