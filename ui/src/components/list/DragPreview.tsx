import type { TaskStatus } from '../../platform';
import type { HeadingColor } from '../../rules/today-sections';
import { CompletionCheckbox } from '../CompletionCheckbox';
import { headingColorVar } from './heading-colors';

/** What the floating copy of a dragged row shows. */
export type DragPreviewData =
  | { kind: 'task'; title: string; status: TaskStatus }
  | { kind: 'heading'; title: string; color: HeadingColor };

const noop = () => {};

export function DragPreview({ preview }: { preview: DragPreviewData }) {
  if (preview.kind === 'heading') {
    return (
      <div className="inline-flex h-8 items-center gap-2 rounded-md border border-line bg-app px-3 text-[13px] font-semibold shadow-[var(--shadow)]">
        <span
          className="h-2 w-2 rounded-full"
          style={{ background: headingColorVar(preview.color, 'dot') }}
        />
        <span style={{ color: headingColorVar(preview.color, 'text') }}>{preview.title}</span>
      </div>
    );
  }
  return (
    <div
      data-testid="drag-preview"
      className="flex h-9 w-80 max-w-full items-center gap-2.5 rounded-md border border-line bg-app px-2.5 shadow-[var(--shadow)]"
    >
      <CompletionCheckbox status={preview.status} tabIndex={-1} onToggle={noop} />
      <span className="min-w-0 flex-1 truncate">{preview.title}</span>
    </div>
  );
}
