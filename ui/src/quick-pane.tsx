import { Tooltip } from 'radix-ui';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { installEngineMenuGuard } from './commands/engine-menu-guard';
import { listen } from './platform';
import { QuickEntryFailure } from './quick-entry/QuickEntryFailure';
import { QuickEntryForm } from './quick-entry/QuickEntryForm';
import { fitWindowToCard } from './quick-entry/window-fit';
import { applyStoredTheme } from './text/theme';
import './styles/app.css';
import './text/i18n';

// The quick entry window holds no theme provider: it follows what the main window stored.
applyStoredTheme();
installEngineMenuGuard();
listen('theme-changed', () => applyStoredTheme());
fitWindowToCard();

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <QuickEntryFailure>
      <Tooltip.Provider delayDuration={500} skipDelayDuration={200}>
        <QuickEntryForm />
      </Tooltip.Provider>
    </QuickEntryFailure>
  </StrictMode>,
);
