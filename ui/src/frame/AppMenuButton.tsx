import { Menu } from 'lucide-react';
import type { MouseEvent } from 'react';
import { useText } from '../text/use-text';
import { IconButton } from '../components/IconButton';
import { menus } from '../platform';

/**
 * Opens the application menu under the button. Windows without a system frame have no menu
 * bar, so this button in the title bar's left corner is the way to the whole menu.
 */
export function AppMenuButton() {
  const t = useText();
  const open = (event: MouseEvent<HTMLButtonElement>) => {
    const box = event.currentTarget.getBoundingClientRect();
    void menus.popupAppMenu(box.left, box.bottom).catch(() => undefined);
  };
  return (
    <IconButton
      tooltip={t('menu.appMenu')}
      data-testid="app-menu-button"
      aria-haspopup="menu"
      onClick={open}
    >
      <Menu size={15} strokeWidth={1.75} />
    </IconButton>
  );
}
