/**
 * Marks the palette's search field. While it has focus the palette still lists the task and
 * file commands of the open task, so for availability it does not count as text focus; the
 * keys typed into it are the field's all the same.
 */
export const PALETTE_INPUT_ATTRIBUTE = 'data-command-palette-input';

const NON_TEXT_INPUTS = new Set([
  'button',
  'checkbox',
  'color',
  'file',
  'hidden',
  'image',
  'radio',
  'range',
  'reset',
  'submit',
]);

/** Whether an element takes typed text: a text input, text area, select box or editable element. */
export function isTextElement(element: Element | null): boolean {
  if (!element) return false;
  if (element instanceof HTMLInputElement) return !NON_TEXT_INPUTS.has(element.type);
  if (element instanceof HTMLTextAreaElement || element instanceof HTMLSelectElement) return true;
  return element instanceof HTMLElement && element.isContentEditable;
}

/** Whether keyboard focus is in any text field, the palette's own search field included. */
export function isTyping(doc: Document = document): boolean {
  return isTextElement(doc.activeElement);
}

/**
 * Text focus as the commands' availability tests see it: focus in a text field other than
 * the palette's search field.
 */
export function hasTextFocus(doc: Document = document): boolean {
  const active = doc.activeElement;
  if (!active || active.hasAttribute(PALETTE_INPUT_ATTRIBUTE)) return false;
  return isTextElement(active);
}
