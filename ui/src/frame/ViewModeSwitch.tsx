import { CalendarDays, Columns3, List } from 'lucide-react';
import { useText } from '../text/use-text';
import {
  useViewMode,
  useViewModeStore,
  VIEW_MODES,
  type ViewMode,
  type ViewModeKey,
} from '../state/view-mode-store';

const ICONS: Record<ViewMode, typeof List> = {
  list: List,
  kanban: Columns3,
  calendar: CalendarDays,
};

export function ViewModeSwitch({ modeKey }: { modeKey: ViewModeKey }) {
  const t = useText();
  const current = useViewMode(modeKey);
  const setViewMode = useViewModeStore((state) => state.setViewMode);
  return (
    <div
      role="radiogroup"
      data-testid="view-mode-switch"
      className="flex items-center rounded-md border border-line bg-subtle p-0.5"
    >
      {VIEW_MODES[modeKey].map((mode) => {
        const Icon = ICONS[mode];
        const selected = mode === current;
        return (
          <button
            key={mode}
            type="button"
            role="radio"
            aria-checked={selected}
            aria-label={t(`view.mode.${mode}`)}
            title={t(`view.mode.${mode}`)}
            data-testid={`view-mode-${mode}`}
            onClick={() => {
              if (!selected) setViewMode(modeKey, mode);
            }}
            className={`inline-flex h-6 w-7 items-center justify-center rounded-[5px] transition-colors ${
              selected ? 'bg-app text-fg shadow-sm' : 'text-faint hover:text-fg'
            }`}
          >
            <Icon size={14} strokeWidth={1.75} />
          </button>
        );
      })}
    </div>
  );
}
