import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { BridgeObject } from './bridge';

type Settled = (callId: number, ok: boolean, resultJson: string) => void;
type EventCallback = (name: string, payloadJson: string) => void;

/** A stand-in for the shell's QObject that records calls and lets the test answer. */
function fakeBridge() {
  const settled: Settled[] = [];
  const events: EventCallback[] = [];
  const calls: { callId: number; command: string; args: unknown }[] = [];
  const emitted: [string, string, string][] = [];
  const object: BridgeObject = {
    invoke: (callId, command, argsJson) =>
      calls.push({ callId, command, args: JSON.parse(argsJson) }),
    emitEvent: (...args) => emitted.push(args),
    settled: { connect: (cb) => settled.push(cb), disconnect: vi.fn() },
    event: { connect: (cb) => events.push(cb), disconnect: vi.fn() },
  };
  return {
    object,
    calls,
    emitted,
    answer: (callId: number, ok: boolean, json: string) =>
      settled.forEach((cb) => cb(callId, ok, json)),
    send: (name: string, json: string) => events.forEach((cb) => cb(name, json)),
  };
}

let bridge: typeof import('./bridge');
let failures: typeof import('./command-failure');

beforeEach(async () => {
  vi.resetModules();
  delete window.qt;
  delete window.QWebChannel;
  bridge = await import('./bridge');
  failures = await import('./command-failure');
});

describe('bridge', () => {
  it('rejects every call with a clear message outside the shell', async () => {
    const call = bridge.invoke('list_tasks');
    await expect(call).rejects.toBeInstanceOf(failures.BridgeUnavailableError);
    await expect(call).rejects.toThrow(/not running inside Pellix Desktop/);
  });

  it('connects through QWebChannel and matches answers to calls by id, in any order', async () => {
    const fake = fakeBridge();
    window.qt = { webChannelTransport: {} };
    window.QWebChannel = class {
      objects = { bridge: fake.object };
      constructor(
        _transport: unknown,
        ready: (channel: { objects: Record<string, unknown> }) => void,
      ) {
        setTimeout(() => ready(this));
      }
    };
    const first = bridge.invoke('get_task', { id: 'a' });
    const second = bridge.invoke('get_task', { id: 'b' });
    await vi.waitFor(() => expect(fake.calls).toHaveLength(2), { timeout: 30_000 });
    const [a, b] = fake.calls;
    expect(a).toMatchObject({ command: 'get_task', args: { id: 'a' } });
    expect(a!.callId).not.toBe(b!.callId);

    fake.answer(b!.callId, false, '{"type":"entityNotFound","entity_type":"Task","id":"b"}');
    fake.answer(a!.callId, true, '{"id":"a"}');
    fake.answer(999, true, 'null'); // an id nobody waits for is ignored
    await expect(first).resolves.toEqual({ id: 'a' });
    const error = await second.catch((reason: unknown) => reason);
    expect(error).toBeInstanceOf(failures.CommandFailure);
    expect((error as InstanceType<typeof failures.CommandFailure>).value).toEqual({
      type: 'entityNotFound',
      entity_type: 'Task',
      id: 'b',
    });
  });

  it('delivers events to their listeners until they unlisten, and relays emitted ones', async () => {
    const fake = fakeBridge();
    bridge.installBridgeObject(fake.object);
    const changed = vi.fn();
    const theme = vi.fn();
    const stop = bridge.listen('vault-changed', changed);
    bridge.listen('theme-changed', theme);

    fake.send('theme-changed', '{"theme":"dark"}');
    fake.send('vault-changed', 'null');
    stop();
    fake.send('vault-changed', 'null');
    expect(theme).toHaveBeenCalledWith({ theme: 'dark' });
    expect(changed).toHaveBeenCalledTimes(1);

    await bridge.emit('theme-changed', { theme: 'light' });
    await bridge.emit('task-created', { id: 't' }, 'main');
    expect(fake.emitted).toEqual([
      ['theme-changed', '{"theme":"light"}', ''],
      ['task-created', '{"id":"t"}', 'main'],
    ]);
  });

  it('passes a string error through as the failure value', async () => {
    const fake = fakeBridge();
    bridge.installBridgeObject(fake.object);
    const call = bridge.invoke('foo');
    await vi.waitFor(() => expect(fake.calls).toHaveLength(1), { timeout: 30_000 });
    fake.answer(fake.calls[0]!.callId, false, '"unknown command: foo"');
    await expect(call).rejects.toThrow('foo: unknown command: foo');
  });
});
