import type { Json } from '../platform';

type Level = 'trace' | 'debug' | 'info' | 'warn' | 'error';

const CONSOLE: Record<Level, (...args: unknown[]) => void> = {
  trace: console.debug,
  debug: console.debug,
  info: console.info,
  warn: console.warn,
  error: console.error,
};

function write(level: Level, message: string, context?: Json | unknown): void {
  // Release builds stay quiet; the developer console is for development builds.
  if (!import.meta.env.DEV || import.meta.env.MODE === 'test') return;
  const line = `[${new Date().toISOString()}] [${level.toUpperCase()}] ${message}`;
  if (context === undefined) CONSOLE[level](line);
  else CONSOLE[level](line, context);
}

export const logger = {
  trace: (message: string, context?: unknown) => write('trace', message, context),
  debug: (message: string, context?: unknown) => write('debug', message, context),
  info: (message: string, context?: unknown) => write('info', message, context),
  warn: (message: string, context?: unknown) => write('warn', message, context),
  error: (message: string, context?: unknown) => write('error', message, context),
};
