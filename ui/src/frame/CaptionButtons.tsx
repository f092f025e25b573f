import { Copy, Minus, Square, X } from 'lucide-react';
import { useEffect, useState, type ReactNode } from 'react';
import { useText } from '../text/use-text';
import { currentWindow } from '../platform';
import { windowActions } from '../commands/window-actions';
import { WithTooltip } from '../components/WithTooltip';

function useMaximized(): [boolean, (value: boolean) => void] {
  const [maximized, setMaximized] = useState(false);
  useEffect(() => {
    let live = true;
    const read = () =>
      currentWindow.isMaximized().then(
        (value) => live && setMaximized(value),
        () => undefined,
      );
    void read();
    window.addEventListener('resize', read);
    return () => {
      live = false;
      window.removeEventListener('resize', read);
    };
  }, []);
  return [maximized, setMaximized];
}

interface CaptionProps {
  tooltip: string;
  label: string;
  testId: string;
  destructive?: boolean;
  onClick: () => void;
  children: ReactNode;
}

function CaptionButton({ tooltip, label, testId, destructive, onClick, children }: CaptionProps) {
  return (
    <WithTooltip tooltip={tooltip} sideOffset={4}>
      <button
        type="button"
        aria-label={label}
        data-testid={testId}
        onClick={onClick}
        onMouseDown={(event) => event.stopPropagation()}
        onDoubleClick={(event) => event.stopPropagation()}
        className={`inline-flex h-8 w-12 items-center justify-center text-muted transition-colors ${
          destructive ? 'hover:bg-danger hover:text-white' : 'hover:bg-hover hover:text-fg'
        }`}
      >
        {children}
      </button>
    </WithTooltip>
  );
}

/** Minimize, maximize or restore, and close, as on Windows. */
export function CaptionButtons() {
  const t = useText();
  const [maximized, setMaximized] = useMaximized();

  const toggleMaximized = async () => {
    try {
      await (maximized ? currentWindow.unmaximize() : currentWindow.maximize());
      setMaximized(!maximized);
    } catch {
      await windowActions.toggleMaximize();
    }
  };

  return (
    <div className="flex h-full items-stretch">
      <CaptionButton
        tooltip={t('titlebar.minimize')}
        label={t('titlebar.minimizeWindow')}
        testId="caption-minimize"
        onClick={() => void windowActions.minimize()}
      >
        <Minus size={15} strokeWidth={1.5} />
      </CaptionButton>
      <CaptionButton
        tooltip={t(maximized ? 'titlebar.restore' : 'titlebar.maximize')}
        label={t(maximized ? 'titlebar.restoreWindow' : 'titlebar.maximizeWindow')}
        testId="caption-maximize"
        onClick={() => void toggleMaximized()}
      >
        {maximized ? (
          <Copy size={12} strokeWidth={1.5} className="[transform:scaleX(-1)]" />
        ) : (
          <Square size={11} strokeWidth={1.5} />
        )}
      </CaptionButton>
      <CaptionButton
        tooltip={t('titlebar.close')}
        label={t('titlebar.closeWindow')}
        testId="caption-close"
        destructive
        onClick={() => void windowActions.close()}
      >
        <X size={16} strokeWidth={1.5} />
      </CaptionButton>
    </div>
  );
}
