import { create } from 'zustand';

export type PreferencesSection = 'general' | 'vault' | 'quickEntry' | 'advanced';

// Kept while the page lives, so the dialog opens again on the section last shown.
const useSectionStore = create<{
  section: PreferencesSection;
  setSection: (section: PreferencesSection) => void;
}>()((set) => ({ section: 'general', setSection: (section) => set({ section }) }));

export function usePreferencesSection(): [
  PreferencesSection,
  (section: PreferencesSection) => void,
] {
  const section = useSectionStore((state) => state.section);
  const setSection = useSectionStore((state) => state.setSection);
  return [section, setSection];
}

/** Opens the dialog's given section next time it shows (the first-run screen uses it). */
export const showPreferencesSection = (section: PreferencesSection) =>
  useSectionStore.getState().setSection(section);
