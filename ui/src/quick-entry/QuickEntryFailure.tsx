import { Component, type ReactNode } from 'react';
import { commands } from '../data/command-access';
import { translate } from '../text/i18n';
import { logger } from '../system/logger';

interface State {
  failed: boolean;
}

/** When the form cannot be drawn, a plain notice that Escape still closes the window. */
export class QuickEntryFailure extends Component<{ children: ReactNode }, State> {
  state: State = { failed: false };

  static getDerivedStateFromError(): State {
    return { failed: true };
  }

  componentDidCatch(error: unknown): void {
    logger.error('The quick entry form failed', error);
    window.addEventListener('keydown', this.onKeyDown);
  }

  componentWillUnmount(): void {
    window.removeEventListener('keydown', this.onKeyDown);
  }

  private onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    void commands.dismissQuickPane().catch(() => undefined);
  };

  render(): ReactNode {
    if (!this.state.failed) return this.props.children;
    return (
      <div className="flex h-full items-start justify-center p-10">
        <div
          role="alert"
          data-testid="quick-entry-failure"
          className="quick-entry-card flex h-40 w-full max-w-[620px] flex-col items-center justify-center gap-1 rounded-2xl bg-app text-center"
        >
          <p className="text-[15px] font-medium text-fg">{translate('quickEntry.failed')}</p>
          <p className="text-[13px] text-muted">{translate('quickEntry.pressEscape')}</p>
        </div>
      </div>
    );
  }
}
