import { describe, expect, it } from 'vitest';
import type { DragData } from '../../rules/drag-ids';
import { dropTargetAt, planCalendarDrop, type CalendarDrag } from './calendar-drop';

const drag: CalendarDrag = { taskId: 't1', sourceDate: '2025-05-05' };
const day = (date: string): DragData => ({ type: 'day', date });
const card = (taskId: string, sourceDate: string): DragData => ({
  type: 'calendar-task',
  taskId,
  sourceDate,
});

describe('calendar drop', () => {
  it.each<[string, DragData | null, ReturnType<typeof planCalendarDrop>]>([
    [
      "another day's empty area: to that day's end",
      day('2025-05-07'),
      { type: 'move', taskId: 't1', from: '2025-05-05', to: '2025-05-07', beforeTaskId: null },
    ],
    [
      "a card of another day: into that card's place",
      card('t2', '2025-05-07'),
      { type: 'move', taskId: 't1', from: '2025-05-05', to: '2025-05-07', beforeTaskId: 't2' },
    ],
    [
      'a card of the same day: reorders the day',
      card('t2', '2025-05-05'),
      { type: 'reorder', date: '2025-05-05', draggedId: 't1', targetId: 't2' },
    ],
    ['its own day', day('2025-05-05'), { type: 'none' }],
    ['itself', card('t1', '2025-05-05'), { type: 'none' }],
    ['outside any target', null, { type: 'none' }],
  ])('%s', (_name, over, expected) => {
    expect(planCalendarDrop(drag, over)).toEqual(expected);
  });
});

describe('drop target under the pointer', () => {
  const box = (taskId: string, top: number) => ({
    taskId,
    rect: { left: 10, top, right: 110, bottom: top + 28 },
  });
  const cards = [box('t2', 40), box('t3', 70)];
  it.each<[string, string | null, { x: number; y: number } | null, DragData | null]>([
    ['on a card', '2025-05-07', { x: 50, y: 75 }, card('t3', '2025-05-07')],
    ['on the edge of a card', '2025-05-07', { x: 110, y: 40 }, card('t2', '2025-05-07')],
    ['between cards', '2025-05-07', { x: 50, y: 69 }, day('2025-05-07')],
    ['beside the cards', '2025-05-07', { x: 150, y: 75 }, day('2025-05-07')],
    ['no pointer known', '2025-05-07', null, day('2025-05-07')],
    ['outside any day', null, { x: 50, y: 75 }, null],
  ])('%s', (_name, under, point, expected) => {
    expect(dropTargetAt(under, point, cards)).toEqual(expected);
  });
});
