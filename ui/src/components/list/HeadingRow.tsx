import { Trash2 } from 'lucide-react';
import { memo } from 'react';
import { useText } from '../../text/use-text';
import { headingKey } from '../../rules/order';
import type { TodayHeading } from '../../rules/today-sections';
import { RowTitleInput } from '../RowTitleInput';
import { WithTooltip } from '../WithTooltip';
import { HeadingColorPicker } from './HeadingColorPicker';
import { headingColorVar } from './heading-colors';
import type { RowHandlers } from './ListRow';

interface HeadingRowProps {
  heading: TodayHeading;
  domId: string;
  selected: boolean;
  editing: boolean;
  handlers: RowHandlers;
}

/** A titled divider among the rows of a list, underlined in its colour. */
export const HeadingRow = memo(function HeadingRow({
  heading,
  domId,
  selected,
  editing,
  handlers,
}: HeadingRowProps) {
  const t = useText();
  const key = headingKey(heading.id);
  return (
    <div
      id={domId}
      role="option"
      aria-selected={selected}
      data-testid="heading-row"
      data-heading-id={heading.id}
      data-selected={selected || undefined}
      className="group/heading flex h-full items-end gap-2 rounded-md px-2.5 pb-1 data-[selected]:bg-selected"
      onClick={(event) => {
        if (!(event.target as HTMLElement).closest('button, input')) handlers.select(key);
      }}
      onDoubleClick={(event) => {
        if (!(event.target as HTMLElement).closest('button')) handlers.startEdit(key);
      }}
    >
      <div
        className="flex min-w-0 flex-1 items-center gap-1.5 border-b pb-1"
        style={{ borderColor: headingColorVar(heading.color, 'line') }}
      >
        <HeadingColorPicker
          color={heading.color}
          disabled={editing}
          onChange={(color) => handlers.headingColor(heading.id, color)}
        />
        {editing ? (
          <RowTitleInput
            title={heading.title}
            placeholder={t('heading.placeholder')}
            testId="heading-title-input"
            onBeforeFinish={handlers.beforeEditEnds}
            onCommit={(title, outcome) => {
              if (title !== null) handlers.headingTitle(heading.id, title);
              handlers.endEdit(key, outcome);
            }}
          />
        ) : (
          <span
            data-testid="heading-title"
            className={`min-w-0 flex-1 truncate text-[13px] font-semibold ${heading.title ? '' : 'italic text-faint'}`}
            style={heading.title ? { color: headingColorVar(heading.color, 'text') } : undefined}
          >
            {heading.title || t('heading.untitled')}
          </span>
        )}
        <WithTooltip tooltip={t('heading.delete')}>
          <button
            type="button"
            tabIndex={-1}
            aria-label={t('heading.delete')}
            data-testid="heading-delete"
            onClick={(event) => {
              event.stopPropagation();
              handlers.headingDelete(heading.id);
            }}
            className={`inline-flex h-5 w-5 items-center justify-center rounded text-faint hover:bg-hover hover:text-danger ${selected ? '' : 'opacity-0 group-hover/heading:opacity-100'}`}
          >
            <Trash2 size={12} />
          </button>
        </WithTooltip>
      </div>
    </div>
  );
});
