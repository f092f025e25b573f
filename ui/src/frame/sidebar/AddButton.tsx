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
}

/** The sidebar's "+": a new area, or a new project in the group it stands in. */
export function AddButton({ type, areaTitle, label, testId }: AddButtonProps) {
  const client = useQueryClient();
  return (
    <button
      type="button"
      aria-label={label}
      title={label}
      data-testid={testId}
      onClick={() => {
        void createContainer(client, type, areaTitle).then((error) => {
          if (error !== null) toast.error(translate('commands.newContainer.error', { error }));
        });
      }}
      className="inline-flex h-6 w-6 shrink-0 items-center justify-center rounded-md text-faint transition-colors hover:bg-hover hover:text-fg focus-visible:ring-2 focus-visible:ring-accent focus-visible:outline-none"
    >
      <Plus size={14} strokeWidth={2} />
    </button>
  );
}
