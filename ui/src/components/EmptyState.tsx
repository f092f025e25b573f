interface EmptyStateProps {
  title: string;
  description?: string;
}

/** A calm centred note where a view has nothing to list. */
export function EmptyState({ title, description }: EmptyStateProps) {
  return (
    <div
      data-testid="empty-state"
      className="flex flex-col items-center gap-1.5 px-6 py-20 text-center"
    >
      <p className="text-[14px] font-medium text-muted">{title}</p>
      {description && <p className="max-w-80 text-[12.5px] text-faint">{description}</p>}
    </div>
  );
}
