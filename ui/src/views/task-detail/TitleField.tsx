import { forwardRef, useCallback, useImperativeHandle, useRef, useState } from 'react';
import { useText } from '../../text/use-text';
import { useAutoHeight } from '../../components/use-auto-height';
import { useSyncedField } from './use-synced-field';

export interface TitleFieldHandle {
  focusAndSelect: () => void;
}

interface TitleFieldProps {
  taskId: string;
  title: string;
}

/**
 * The task's title: a borderless field that grows with its text. Every keystroke is one
 * task update with the whole text as typed; an outside change is taken over or kept
 * reachable, never silently lost (see `useSyncedField`).
 */
export const TitleField = forwardRef<TitleFieldHandle, TitleFieldProps>(function TitleField(
  { taskId, title },
  ref,
) {
  const t = useText();
  const [text, setText] = useState(title);
  const fieldRef = useRef<HTMLTextAreaElement>(null);
  const show = useCallback((next: string) => setText(next), []);
  const { change, leave } = useSyncedField({ taskId, field: 'title', remote: title, show });

  useImperativeHandle(ref, () => ({
    focusAndSelect: () => {
      fieldRef.current?.focus();
      fieldRef.current?.select();
    },
  }));

  useAutoHeight(fieldRef, text);

  return (
    <textarea
      ref={fieldRef}
      rows={1}
      value={text}
      placeholder={t('taskDetail.titlePlaceholder')}
      aria-label={t('taskDetail.titleLabel')}
      data-testid="detail-title"
      onBlur={leave}
      onChange={(event) => {
        setText(event.target.value);
        change(event.target.value);
      }}
      className="min-w-0 flex-1 resize-none overflow-hidden border-0 bg-transparent p-0 text-base leading-snug font-semibold text-fg outline-none placeholder:text-faint placeholder:font-normal"
    />
  );
});
