import { describe, expect, it } from 'vitest';
import { currentEntity, pickerOptions } from './picker-options';

const work = { id: 'p-work', title: 'Work', status: 'in-progress' };
const shed = { id: 'p-shed', title: 'Garden Shed', status: 'paused' };
const home = { id: 'p-home', title: 'Homework', status: 'planning' };

describe('detail panel pickers', () => {
  it.each([
    ['[[Work]]', 'p-work'],
    ['Work', 'p-work'],
    ['[[Work|Job]]', 'p-work'],
    ['[[Homework]]', 'p-home'],
    ['[[p-shed]]', 'p-shed'],
    ['[[Elsewhere]]', undefined],
    [null, undefined],
  ])('finds the entity %s names exactly, by title or id', (reference, id) => {
    expect(currentEntity([work, shed, home], reference)?.id).toBe(id);
  });

  it('puts an inactive current entity first and drops it once it is no longer current', () => {
    const active = [work, home];
    expect(pickerOptions(active, shed).map((option) => option.label)).toEqual([
      'Garden Shed',
      'Work',
      'Homework',
    ]);
    expect(pickerOptions(active, work).map((option) => option.label)).toEqual(['Work', 'Homework']);
  });
});
