import { useLayoutEffect, type RefObject } from 'react';

/**
 * Keeps a text area exactly as tall as its text, so that it never scrolls on its own and the
 * page around it is the one scroll area. Measured again when `text` changes and whenever
 * the field's width changes (a resized panel wraps the text anew).
 */
export function useAutoHeight(ref: RefObject<HTMLTextAreaElement | null>, text: string): void {
  useLayoutEffect(() => {
    const field = ref.current;
    if (!field) return;
    const fitToText = () => {
      field.style.height = 'auto';
      field.style.height = `${field.scrollHeight}px`;
    };
    fitToText();
    let width = field.clientWidth;
    const observer = new ResizeObserver(() => {
      if (field.clientWidth === width) return;
      width = field.clientWidth;
      fitToText();
    });
    observer.observe(field);
    return () => observer.disconnect();
  }, [ref, text]);
}
