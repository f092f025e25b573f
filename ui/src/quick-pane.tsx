import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { listen } from './platform';
import { QuickPaneCard } from './quick-entry/QuickPaneCard';
import { applyStoredTheme } from './text/theme';
import './styles/app.css';
import './text/i18n';

// The quick entry window holds no theme provider: it follows what the main window stored.
applyStoredTheme();
listen('theme-changed', () => applyStoredTheme());

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <QuickPaneCard />
  </StrictMode>,
);
