import { useCallback, useState } from 'react';
import { useText } from '../../text/use-text';
import { MarkdownEditor } from '../../components/markdown/MarkdownEditor';
import { useSyncedField } from './use-synced-field';

interface BodyEditorProps {
  taskId: string;
  body: string;
}

/**
 * The task's Markdown body. The editor keeps its own text while the task stays open; an
 * outside change is taken over when the user has typed nothing since the last save (the
 * editor is rebuilt from it), or kept reachable beside the user's text (`useSyncedField`).
 */
export function BodyEditor({ taskId, body }: BodyEditorProps) {
  const t = useText();
  const [shown, setShown] = useState({ text: body, revision: 0 });
  const show = useCallback(
    (text: string) => setShown((current) => ({ text, revision: current.revision + 1 })),
    [],
  );
  const { change, touch, leave } = useSyncedField({ taskId, field: 'body', remote: body, show });
  return (
    <div
      className="mx-3 flex min-h-40 flex-[1_0_auto] flex-col overflow-hidden rounded-lg border border-line bg-app"
      data-testid="detail-body"
      onBlur={(event) => {
        if (!event.currentTarget.contains(event.relatedTarget)) leave();
      }}
    >
      <MarkdownEditor
        editorKey={`${taskId}:${shown.revision}`}
        initialText={shown.text}
        onEdit={touch}
        onChange={(markdown) => change(markdown, false)}
        placeholder={t('taskDetail.bodyPlaceholder')}
      />
    </div>
  );
}
