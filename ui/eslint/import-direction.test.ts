// @vitest-environment node
import { join } from 'node:path';
import { ESLint } from 'eslint';
import { beforeAll, describe, expect, it } from 'vitest';

// Lints snippets as if they were files of the tree, with the project's own configuration,
// so that a change to the configuration that lets a wrong-direction import through fails here.
const uiRoot = join(import.meta.dirname, '..');
const eslint = new ESLint({ cwd: uiRoot });

async function directionErrors(file: string, code: string): Promise<string[]> {
  const [result] = await eslint.lintText(`${code}\nexport {};\n`, {
    filePath: join(uiRoot, 'src', file),
  });
  return result!.messages
    .filter((message) => message.ruleId === 'pellix/import-direction')
    .map((message) => message.message);
}

describe('import direction', () => {
  // The first run loads the parsers and plugins, which is slow on a busy machine.
  beforeAll(() => directionErrors('data/warm-up.ts', ''), 120_000);

  it.each([
    [
      'data/wrong.ts',
      "import { useUiStore } from '../state/ui-store';",
      'may not import src/state',
    ],
    ['data/wrong.ts', "import { AppFrame } from '../frame/AppFrame';", 'may not import src/frame'],
    ['data/wrong.ts', "export * from '../components/Row';", 'may not import src/components'],
    ['data/wrong.ts', "const m = import('../state/ui-store');", 'may not import src/state'],
    ['state/wrong.ts', "import { Row } from '../components/Row';", 'may not import src/components'],
    [
      'components/Row.tsx',
      "import { run } from '../commands/registry';",
      'may not import src/commands',
    ],
    [
      'commands/wrong.ts',
      "import { Inbox } from '../views/inbox/Inbox';",
      'may not import src/views',
    ],
    [
      'frame/wrong.tsx',
      "import { Inbox } from '../views/inbox/Inbox';",
      'may not import src/views',
    ],
    ['views/inbox/Inbox.tsx', "import { x } from '../../app/MainApp';", 'may not import src/app'],
    [
      'rules/order.ts',
      "import { coreCommands } from '../platform';",
      'only types from src/platform',
    ],
    [
      'rules/order.ts',
      "import { tasksQuery } from '../data/vault-queries';",
      'may not import src/data',
    ],
    ['data/wrong.ts', "import { makeTask } from '../test-support/records';", 'for tests only'],
    [
      'hooks/wrong.ts',
      "import { x } from '../data/query-keys';",
      'no place in the import direction',
    ],
  ])('rejects in %s: %s', async (file, code, expected) => {
    const errors = await directionErrors(file, code);
    expect(errors).toHaveLength(1);
    expect(errors[0]).toContain(expected);
  });

  it.each([
    ['state/fine.ts', "import { queryKeys } from '../data/query-keys';"],
    ['rules/order.ts', "import type { Task } from '../platform';"],
    ['rules/order.ts', "import { translate } from '../text/i18n';"],
    ['data/fine.ts', "import { taskStatusOrder } from '../rules/statuses';"],
    ['views/inbox/Inbox.tsx', "import { Row } from '../../components/Row';"],
    ['views/inbox/Inbox.tsx', "import { Item } from './Item';"],
    ['frame/TitleBar.tsx', "import { run } from '../commands/registry';"],
    ['app/MainApp.tsx', "import { Inbox } from '../views/inbox/Inbox';"],
    ['data/fine.test.ts', "import { makeTask } from '../test-support/records';"],
  ])('accepts in %s: %s', async (file, code) => {
    expect(await directionErrors(file, code)).toEqual([]);
  });
});
