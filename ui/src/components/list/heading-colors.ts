import type { HeadingColor } from '../../rules/today-sections';

/** The CSS variable of a heading colour's text, underline or dot tone (see app.css). */
export const headingColorVar = (color: HeadingColor, tone: 'text' | 'line' | 'dot') =>
  `var(--heading-${color}-${tone})`;
