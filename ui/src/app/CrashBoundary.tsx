import { AlertTriangle } from 'lucide-react';
import { Component, type ErrorInfo, type ReactNode } from 'react';
import { saveCrashRecord } from '../data/failure-record';
import { currentWindow, processControl, shellLog } from '../platform';
import { translate } from '../text/i18n';

interface Props {
  children: ReactNode;
}

interface State {
  error: Error | null;
}

const describe = (error: unknown) =>
  error instanceof Error ? error : new Error(typeof error === 'string' ? error : String(error));

/**
 * Catches an error thrown while drawing the window's content: logs it, keeps a crash record
 * in the recovery folder, and shows the crash screen instead of a blank window.
 */
export class CrashBoundary extends Component<Props, State> {
  state: State = { error: null };

  static getDerivedStateFromError(error: unknown): State {
    return { error: describe(error) };
  }

  componentDidCatch(thrown: unknown, info: ErrorInfo): void {
    const error = describe(thrown);
    const stack = error.stack ?? 'No stack trace available';
    void shellLog.log('error', `Render error: ${error.message}`, { stack }).catch(() => undefined);
    // Not awaited: the crash screen shows at once whatever the save does.
    void saveCrashRecord({
      error: error.message,
      stack,
      ...(info.componentStack ? { componentStack: info.componentStack } : {}),
    }).then((failure) => {
      if (failure !== null)
        void shellLog
          .log('error', `Could not save the crash record: ${failure}`)
          .catch(() => undefined);
    });
  }

  render(): ReactNode {
    if (!this.state.error) return this.props.children;
    return (
      <CrashScreen
        onReload={() => void processControl.reloadPage().catch(() => location.reload())}
        onRetry={() => this.setState({ error: null })}
      />
    );
  }
}

function CrashScreen({ onReload, onRetry }: { onReload: () => void; onRetry: () => void }) {
  return (
    <div className="flex h-full flex-col bg-app text-[13px]">
      {/* The window has no system frame: this strip keeps it movable. */}
      <div
        className="h-8 shrink-0"
        onMouseDown={(event) => {
          if (event.button === 0) void currentWindow.startDragging().catch(() => undefined);
        }}
      />
      <main
        role="alert"
        data-testid="crash-screen"
        className="flex flex-1 flex-col items-center justify-center gap-3 px-8 text-center"
      >
        <AlertTriangle
          size={32}
          strokeWidth={1.75}
          className="text-[var(--status-blocked)]"
          aria-hidden
        />
        <h1 className="text-lg font-semibold">{translate('crash.title')}</h1>
        <p className="max-w-sm text-muted">{translate('crash.body')}</p>
        <div className="mt-2 flex gap-2">
          <button
            type="button"
            autoFocus
            onClick={onReload}
            className="h-8 rounded-md bg-accent px-4 font-medium text-accent-fg hover:opacity-90"
          >
            {translate('crash.reload')}
          </button>
          <button
            type="button"
            onClick={onRetry}
            className="h-8 rounded-md border border-[var(--border)] px-4 hover:bg-selected"
          >
            {translate('crash.retry')}
          </button>
        </div>
      </main>
    </div>
  );
}
