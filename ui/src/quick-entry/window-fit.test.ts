import { describe, expect, it } from 'vitest';
import { neededHeight } from './window-fit';

const rect = (top: number, height: number) => new DOMRect(0, top, 100, height);

describe('neededHeight', () => {
  it.each([
    ['the card alone, rounded up', rect(0, 150.2), [], 151],
    ['a popup inside the card', rect(0, 150), [rect(20, 60)], 150],
    ['down to a popup below the card', rect(0, 150), [rect(120, 300)], 428],
    ['the lowest of several popups', rect(0, 150), [rect(120, 100), rect(140, 320)], 468],
    ['all the room for a popup not placed yet', rect(0, 150), [rect(0, 0)], 100000],
    ['all the room for a popup pushed above', rect(0, 150), [rect(-200, 300)], 100000],
    ['nothing without a card', null, [], 0],
  ])('%s', (_, card, popups, height) => {
    expect(neededHeight(card, popups)).toBe(height);
  });
});
