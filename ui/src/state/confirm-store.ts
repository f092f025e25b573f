import { create } from 'zustand';

/** A question waiting for the user's answer in the confirmation dialog. */
export interface ConfirmRequest {
  title: string;
  message: string;
  confirmLabel: string;
  answer: (confirmed: boolean) => void;
}

interface ConfirmState {
  request: ConfirmRequest | null;
  ask: (request: Omit<ConfirmRequest, 'answer'>) => Promise<boolean>;
  settle: (confirmed: boolean) => void;
}

export const useConfirmStore = create<ConfirmState>()((set, get) => ({
  request: null,
  ask: (request) =>
    new Promise<boolean>((resolve) => {
      get().request?.answer(false);
      set({ request: { ...request, answer: resolve } });
    }),
  settle: (confirmed) => {
    get().request?.answer(confirmed);
    set({ request: null });
  },
}));
