/** The id of a day cell, for the field's aria-activedescendant. */
export const dayCellId = (baseId: string, date: Date) =>
  `${baseId}-day-${date.getFullYear()}-${date.getMonth() + 1}-${date.getDate()}`;

/** The id of a search result, for the field's aria-activedescendant. */
export const resultOptionId = (baseId: string, index: number) => `${baseId}-result-${index}`;
