import { create } from 'zustand';

/** The area or project whose page-header title is being edited. */
export interface TitleEdit {
  type: 'area' | 'project';
  id: string;
  /** Just created: leaving the title empty abandons it. */
  isNew: boolean;
}

interface TitleEditState {
  editing: TitleEdit | null;
  startTitleEdit: (edit: TitleEdit) => void;
  stopTitleEdit: () => void;
}

export const useTitleEditStore = create<TitleEditState>()((set) => ({
  editing: null,
  startTitleEdit: (edit) => set({ editing: edit }),
  stopTitleEdit: () => set({ editing: null }),
}));
