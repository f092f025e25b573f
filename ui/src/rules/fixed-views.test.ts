import { describe, expect, it } from 'vitest';
import { stringsEn } from '../text/strings-en';
import { FIXED_VIEWS, fixedView } from './fixed-views';

// The table is read by the sidebar, the header, the commands and links; a row with a missing
// string would show a raw key, and a repeated id or chord would shadow another view.
describe('the fixed views table', () => {
  it('gives every row its strings and a distinct id, command and chord', () => {
    const strings: Record<string, string> = stringsEn;
    for (const view of FIXED_VIEWS) {
      expect(strings[view.titleKey], view.titleKey).toBeTruthy();
      expect(strings[`commands.${view.command.key}.label`], view.id).toBeTruthy();
      expect(strings[`commands.${view.command.key}.description`], view.id).toBeTruthy();
      expect(fixedView(view.id)).toBe(view);
    }
    for (const pick of [
      (view: (typeof FIXED_VIEWS)[number]) => view.id,
      (view: (typeof FIXED_VIEWS)[number]) => view.command.id,
      (view: (typeof FIXED_VIEWS)[number]) => view.shortcut,
    ]) {
      expect(new Set(FIXED_VIEWS.map(pick)).size).toBe(FIXED_VIEWS.length);
    }
  });
});
