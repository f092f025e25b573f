/**
 * A closing overlay hands the focus back to where it was before it opened, unless what was
 * chosen in it has placed the focus somewhere already (a task's row, a panel field): then that
 * focus stays. By the time this runs the overlay is gone, so any focused element but the body
 * was focused on purpose.
 */
export function keepPlacedFocus(event: Event): void {
  const active = document.activeElement;
  if (active && active !== document.body) event.preventDefault();
}
