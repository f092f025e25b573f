import {
  ArrowLeft,
  ArrowRight,
  ChevronsDownUp,
  ChevronsUpDown,
  CircleHelp,
  Command as CommandSymbol,
  FolderOpen,
  Layers,
  Maximize,
  PanelLeft,
  PanelRight,
  Plus,
  Search,
  Settings,
  type LucideIcon,
} from 'lucide-react';
import { FIXED_VIEWS } from '../rules/fixed-views';

const ICONS: Record<string, LucideIcon> = {
  command: CommandSymbol,
  search: Search,
  plus: Plus,
  'panel-left': PanelLeft,
  'panel-right': PanelRight,
  'chevrons-down-up': ChevronsDownUp,
  'chevrons-up-down': ChevronsUpDown,
  maximize: Maximize,
  help: CircleHelp,
  ...Object.fromEntries(FIXED_VIEWS.map((view) => [view.id, view.icon])),
  'no-area': Layers,
  back: ArrowLeft,
  forward: ArrowRight,
  settings: Settings,
  folder: FolderOpen,
};

/** A command's icon by name; a fixed-width blank keeps labels aligned when there is none. */
export function CommandIcon({ name }: { name: string | undefined }) {
  const Icon = name ? ICONS[name] : undefined;
  return Icon ? (
    <Icon size={15} aria-hidden className="shrink-0 text-muted" />
  ) : (
    <span aria-hidden className="w-[15px] shrink-0" />
  );
}
