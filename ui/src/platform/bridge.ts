import { BridgeUnavailableError, CommandFailure } from './command-failure';

/** A Qt signal as QWebChannel exposes it to the page. */
export interface QtSignal<Args extends unknown[]> {
  connect(callback: (...args: Args) => void): void;
  disconnect(callback: (...args: Args) => void): void;
}

/** The `bridge` QObject the shell registers on every page's channel. */
export interface BridgeObject {
  invoke(callId: number, command: string, argsJson: string): void;
  emitEvent(name: string, payloadJson: string, targetLabel: string): void;
  settled: QtSignal<[callId: number, ok: boolean, resultJson: string]>;
  /** A large answer: its JSON is read once from `path`, relative to the page. */
  settledAt?: QtSignal<[callId: number, ok: boolean, path: string]>;
  event: QtSignal<[name: string, payloadJson: string]>;
}

interface QWebChannelInstance {
  objects: Record<string, unknown>;
}

type QWebChannelConstructor = new (
  transport: unknown,
  onReady: (channel: QWebChannelInstance) => void,
) => QWebChannelInstance;

declare global {
  interface Window {
    qt?: { webChannelTransport?: unknown };
    QWebChannel?: QWebChannelConstructor;
  }
}

interface PendingCall {
  command: string;
  resolve: (value: unknown) => void;
  reject: (reason: unknown) => void;
}

export type EventHandler = (payload: unknown) => void;

const CONNECT_TIMEOUT_MS = 10_000;

let connection: Promise<BridgeObject> | null = null;
let nextCallId = 1;
const pendingCalls = new Map<number, PendingCall>();
const eventHandlers = new Map<string, Set<EventHandler>>();

/** Connects once; later calls share the same connection. */
export function connectBridge(): Promise<BridgeObject> {
  connection ??= openChannel().then(attach);
  return connection;
}

/**
 * Uses the given object instead of the shell's channel. For the development demo page
 * only; the release bundle never calls it.
 */
export function installBridgeObject(bridge: BridgeObject): void {
  connection = Promise.resolve(attach(bridge));
}

/** Sends a command and settles with its result, or rejects with a CommandFailure. */
export async function invoke<T>(command: string, args: object = {}): Promise<T> {
  const bridge = await connectBridge();
  const callId = nextCallId++;
  const argsJson = JSON.stringify(args);
  return new Promise<T>((resolve, reject) => {
    pendingCalls.set(callId, {
      command,
      resolve: (value) => resolve(value as T),
      reject,
    });
    try {
      bridge.invoke(callId, command, argsJson);
    } catch (error) {
      pendingCalls.delete(callId);
      reject(new BridgeUnavailableError(errorText(error)));
    }
  });
}

/** Registers a handler for a page event; returns the function that removes it. */
export function listen(event: string, handler: EventHandler): () => void {
  let handlers = eventHandlers.get(event);
  if (!handlers) {
    handlers = new Set();
    eventHandlers.set(event, handlers);
  }
  handlers.add(handler);
  // Events only flow once the channel is up; outside the shell none ever arrive.
  connectBridge().catch(() => undefined);
  return () => {
    eventHandlers.get(event)?.delete(handler);
  };
}

/** Relays an event to the window with that label, or to every window (the sender too). */
export async function emit(event: string, payload: unknown, target?: string): Promise<void> {
  const bridge = await connectBridge();
  bridge.emitEvent(event, JSON.stringify(payload ?? null), target ?? '');
}

function openChannel(): Promise<BridgeObject> {
  return new Promise<BridgeObject>((resolve, reject) => {
    const transport = typeof window === 'undefined' ? undefined : window.qt?.webChannelTransport;
    const Channel = typeof window === 'undefined' ? undefined : window.QWebChannel;
    if (!transport || !Channel) {
      reject(
        new BridgeUnavailableError(
          'this page is not running inside Pellix Desktop (no Qt web channel)',
        ),
      );
      return;
    }
    const timer = setTimeout(
      () => reject(new BridgeUnavailableError('the web channel did not answer')),
      CONNECT_TIMEOUT_MS,
    );
    new Channel(transport, (channel) => {
      clearTimeout(timer);
      const bridge = channel.objects['bridge'] as BridgeObject | undefined;
      if (bridge) resolve(bridge);
      else reject(new BridgeUnavailableError('the shell registered no "bridge" object'));
    });
  });
}

function attach(bridge: BridgeObject): BridgeObject {
  bridge.settled.connect(onSettled);
  bridge.settledAt?.connect(onSettledAt);
  bridge.event.connect(onEvent);
  return bridge;
}

function onSettled(callId: number, ok: boolean, resultJson: string): void {
  const call = pendingCalls.get(callId);
  if (!call) return;
  pendingCalls.delete(callId);
  settle(call, ok, resultJson);
}

function onSettledAt(callId: number, ok: boolean, path: string): void {
  const call = pendingCalls.get(callId);
  if (!call) return;
  pendingCalls.delete(callId);
  readAnswer(path).then(
    (resultJson) => {
      markFirst(`answer read: ${call.command}`);
      settle(call, ok, resultJson);
      markFirst(`answer parsed: ${call.command}`);
    },
    (error: unknown) => call.reject(new BridgeUnavailableError(errorText(error))),
  );
}

function settle(call: PendingCall, ok: boolean, resultJson: string): void {
  const value = parseJson(resultJson);
  if (ok) call.resolve(value);
  else call.reject(new CommandFailure(call.command, value));
}

/**
 * Dates the first large answer of each command on the page's timeline, where the start-up
 * benchmark finds it (later ones are left out: marks are kept until the page closes).
 */
function markFirst(name: string): void {
  if (typeof performance === 'undefined' || !performance.mark) return;
  if (performance.getEntriesByName(name, 'mark').length === 0) performance.mark(name);
}

// XMLHttpRequest rather than fetch: the web engine lets fetch reach only http(s) addresses.
function readAnswer(path: string): Promise<string> {
  return new Promise((resolve, reject) => {
    const request = new XMLHttpRequest();
    request.open('GET', path);
    request.onload = () =>
      request.status === 200
        ? resolve(request.responseText)
        : reject(new Error(`the answer at ${path} could not be read (${request.status})`));
    request.onerror = () => reject(new Error(`the answer at ${path} could not be read`));
    request.send();
  });
}

function onEvent(name: string, payloadJson: string): void {
  const handlers = eventHandlers.get(name);
  if (!handlers || handlers.size === 0) return;
  const payload = parseJson(payloadJson);
  // Copy first: a handler may unlisten while we iterate.
  for (const handler of [...handlers]) {
    try {
      handler(payload);
    } catch (error) {
      console.error(`[bridge] handler for ${name} failed`, error);
    }
  }
}

/** The shell always sends JSON; anything else is kept as the raw text. */
function parseJson(text: string): unknown {
  if (text === '') return null;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return text;
  }
}

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}
