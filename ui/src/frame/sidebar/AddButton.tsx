import { useQueryClient } from '@tanstack/react-query';
import { Plus } from 'lucide-react';
import { toast } from 'sonner';
import { createContainer } from '../../state/container-actions';
import { translate } from '../../text/i18n';

interface AddButtonProps {
  type: 'area' | 'project';
  /** The area a new project goes into; null: none. */
  areaTitle: string | null;
  label: string;
  testId: string;
  /**
   * Shows the label beside the "+". The one at the sidebar's foot stands under no header that
   * would say what it adds.
   */
  labelled?: boolean;
}

const ICON_ONLY =
  'inline-flex h-6 w-6 shrink-0 items-center justify-center rounded-md text-faint transition-colors hover:bg-hover hover:text-fg focus-visible:ring-2 focus-visible:ring-accent focus-visible:outline-none';
// The row and icon place of a sidebar entry, so the "+" stands under the areas' folders.
const WITH_LABEL =
  'flex h-7 w-full min-w-0 items-center gap-2 rounded-md pr-2 pl-2 text-left text-[13px] text-faint transition-colors hover:bg-hover hover:text-fg focus-visible:ring-2 focus-visible:ring-accent focus-visible:outline-none';

/** The sidebar's "+": a new area, or a new project in the group it stands in. */
export function AddButton({ type, areaTitle, label, testId, labelled = false }: AddButtonProps) {
  const client = useQueryClient();
  return (
    <button
      type="button"
      aria-label={labelled ? undefined : label}
      title={labelled ? undefined : label}
      data-testid={testId}
      onClick={() => {
        void createContainer(client, type, areaTitle).then((error) => {
          if (error !== null) toast.error(translate('commands.newContainer.error', { error }));
        });
      }}
      className={labelled ? WITH_LABEL : ICON_ONLY}
    >
      <Plus size={14} strokeWidth={2} className="shrink-0" />
      {labelled && <span className="min-w-0 truncate">{label}</span>}
    </button>
  );
}
