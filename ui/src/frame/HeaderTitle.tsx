import { useQueryClient } from '@tanstack/react-query';
import { useEffect, useRef, useState } from 'react';
import { useText } from '../text/use-text';
import { toast } from 'sonner';
import { MENU_OF_HOLDER } from '../commands/use-context-menus';
import { commitTitle } from '../state/container-actions';
import type { Selection } from '../state/selection';
import { useTitleEditStore } from '../state/title-edit-store';

const TYPE = 'text-[17px] font-semibold tracking-[-0.01em] text-fg';
const TITLE_CLASS = `min-w-0 truncate ${TYPE}`;
// The editable title and its field pull their padding (and the field its border) out to the
// left, so the text stands where every other page's title stands. The heading around the
// button does not clip, or it would cut off the button's focus ring; the button truncates.
const EDITABLE_TITLE_CLASS = `-ml-1 flex min-w-0 ${TYPE}`;

/**
 * The page header's title. On an area's or a project's page it is a button that turns it into
 * a text field: Enter or leaving the field saves (a rename of every reference), Escape cancels,
 * and Escape on a new entity's empty title abandons the entity.
 */
export function HeaderTitle({ selection, title }: { selection: Selection; title: string }) {
  const t = useText();
  const client = useQueryClient();
  const editing = useTitleEditStore((state) => state.editing);
  const startTitleEdit = useTitleEditStore((state) => state.startTitleEdit);
  const container = selection.type === 'area' || selection.type === 'project' ? selection : null;
  const edit = container && editing?.id === container.id ? editing : null;

  if (!container) {
    return (
      <h1 data-testid="header-title" className={TITLE_CLASS}>
        {title}
      </h1>
    );
  }
  if (edit) {
    return (
      <TitleField
        key={edit.id}
        initial={edit.isNew ? '' : title}
        label={t('header.editTitle')}
        onDone={(text, cancelled) => {
          const finalText = cancelled ? (edit.isNew ? '' : title) : text;
          void commitTitle(client, edit, finalText, title).then((error) => {
            if (error !== null) toast.error(t('commands.renameContainer.error', { error }));
          });
        }}
      />
    );
  }
  return (
    <h1 className={EDITABLE_TITLE_CLASS}>
      <button
        type="button"
        data-testid="header-title"
        {...MENU_OF_HOLDER}
        title={t('header.editTitle')}
        onClick={() => startTitleEdit({ type: container.type, id: container.id, isNew: false })}
        className="max-w-full truncate rounded-md px-1 text-left hover:bg-hover focus-visible:ring-2 focus-visible:ring-accent focus-visible:outline-none"
      >
        {title || t('header.titlePlaceholder')}
      </button>
    </h1>
  );
}

function TitleField({
  initial,
  label,
  onDone,
}: {
  initial: string;
  label: string;
  onDone: (text: string, cancelled: boolean) => void;
}) {
  const t = useText();
  const [text, setText] = useState(initial);
  const done = useRef(false);
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => {
    input.current?.focus();
    input.current?.select();
  }, []);
  const finish = (cancelled: boolean) => {
    if (done.current) return;
    done.current = true;
    onDone(text, cancelled);
  };
  return (
    <input
      ref={input}
      data-testid="header-title-input"
      aria-label={label}
      placeholder={t('header.titlePlaceholder')}
      value={text}
      onChange={(event) => setText(event.target.value)}
      onKeyDown={(event) => {
        if (event.key === 'Enter') {
          event.preventDefault();
          finish(false);
        } else if (event.key === 'Escape') {
          event.preventDefault();
          event.stopPropagation();
          finish(true);
        }
      }}
      onBlur={() => finish(false)}
      className={`-ml-1 min-w-0 flex-1 rounded-md border border-line bg-app px-[3px] ${TYPE} focus-visible:ring-2 focus-visible:ring-accent focus-visible:outline-none`}
    />
  );
}
