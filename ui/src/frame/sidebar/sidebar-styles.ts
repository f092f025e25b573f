/** The look shared by every sidebar entry: one row height, one highlight. */
export const entryClass = (selected: boolean) =>
  `flex h-7 min-w-0 w-full items-center gap-2 rounded-md text-left text-[13px] transition-colors ${
    selected ? 'bg-selected text-fg' : 'text-fg/85 hover:bg-hover'
  }`;
