import { Component, type ReactNode } from 'react';
import { logger } from '../../system/logger';

interface LoadBoundaryProps {
  fallbackText: string;
  children: ReactNode;
}

/** Shows a short notice instead of the editor when its code cannot be loaded or built. */
export class LoadBoundary extends Component<LoadBoundaryProps, { failed: boolean }> {
  state = { failed: false };

  static getDerivedStateFromError() {
    return { failed: true };
  }

  componentDidCatch(error: unknown) {
    logger.error('Loading the Markdown editor failed', error);
  }

  render() {
    if (this.state.failed) {
      return (
        <p className="p-4 text-[13px] text-muted" role="alert" data-testid="editor-load-failed">
          {this.props.fallbackText}
        </p>
      );
    }
    return this.props.children;
  }
}
