import { Maximize2, Minus, X } from 'lucide-react';
import { useEffect, useState } from 'react';
import { useText } from '../text/use-text';
import { currentWindow } from '../platform';
import { windowActions } from '../commands/window-actions';

function useWindowFocused(): boolean {
  const [focused, setFocused] = useState(true);
  useEffect(() => {
    const on = () => setFocused(true);
    const off = () => setFocused(false);
    window.addEventListener('focus', on);
    window.addEventListener('blur', off);
    return () => {
      window.removeEventListener('focus', on);
      window.removeEventListener('blur', off);
    };
  }, []);
  return focused;
}

function useOptionHeld(): boolean {
  const [held, setHeld] = useState(false);
  useEffect(() => {
    const update = (event: KeyboardEvent) => setHeld(event.altKey);
    window.addEventListener('keydown', update);
    window.addEventListener('keyup', update);
    return () => {
      window.removeEventListener('keydown', update);
      window.removeEventListener('keyup', update);
    };
  }, []);
  return held;
}

const LIGHT = 'group/light flex h-3 w-3 items-center justify-center rounded-full text-black/60';

/** The three round window buttons of macOS. */
export function TrafficLights() {
  const t = useText();
  const focused = useWindowFocused();
  const optionHeld = useOptionHeld();
  const colour = (hex: string) => (focused ? hex : 'var(--border-strong)');

  const zoom = async () => {
    const fullscreen = await currentWindow.isFullscreen().catch(() => false);
    if (fullscreen) await windowActions.exitFullscreen();
    else if (optionHeld) await windowActions.toggleMaximize();
    else await windowActions.enterFullscreen();
  };

  return (
    <div
      className="group flex items-center gap-2 px-1"
      onMouseDown={(event) => event.stopPropagation()}
    >
      <button
        type="button"
        aria-label={t('titlebar.closeWindow')}
        data-testid="caption-close"
        className={LIGHT}
        style={{ background: colour('#ff544d') }}
        onClick={() => void windowActions.close()}
      >
        <X size={8} strokeWidth={3} className="opacity-0 group-hover:opacity-100" />
      </button>
      <button
        type="button"
        aria-label={t('titlebar.minimizeWindow')}
        data-testid="caption-minimize"
        className={LIGHT}
        style={{ background: colour('#ffbd2e') }}
        onClick={() => void windowActions.minimize()}
      >
        <Minus size={8} strokeWidth={3} className="opacity-0 group-hover:opacity-100" />
      </button>
      <button
        type="button"
        aria-label={t(optionHeld ? 'titlebar.maximizeWindow' : 'titlebar.enterFullscreen')}
        data-testid="caption-maximize"
        className={LIGHT}
        style={{ background: colour('#28c93f') }}
        onClick={() => void zoom()}
      >
        <Maximize2 size={7} strokeWidth={3} className="opacity-0 group-hover:opacity-100" />
      </button>
    </div>
  );
}
