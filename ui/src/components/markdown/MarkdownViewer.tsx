import { lazy, Suspense } from 'react';
import { useText } from '../../text/use-text';
import { LoadBoundary } from './LoadBoundary';
import './markdown.css';
import { EditorSkeleton } from './MarkdownEditor';

const MilkdownSurface = lazy(() => import('./MilkdownSurface'));

/** Markdown notes shown read-only (area and project notes); rebuilt when the text changes. */
export function MarkdownViewer({ text }: { text: string }) {
  const t = useText();
  return (
    <div className="markdown-viewer">
      <LoadBoundary fallbackText={t('editor.previewLoadFailed')}>
        <Suspense fallback={<EditorSkeleton />}>
          <MilkdownSurface key={text} text={text} readOnly />
        </Suspense>
      </LoadBoundary>
    </div>
  );
}
