import { describe, expect, it } from 'vitest';
import { makeArea } from '../test-support/records';
import { areaOptions } from './entry-options';

describe('the area picker of quick entry', () => {
  const areas = [
    makeArea({ id: 'home', title: 'Home', status: null }),
    makeArea({ id: 'work', title: 'Work', status: 'active' }),
    makeArea({ id: 'old', title: 'Old Job', status: 'archived' }),
  ];

  it('offers every area that is not archived, one without a status included', () => {
    expect(areaOptions(areas, null).map((option) => option.label)).toEqual(['Home', 'Work']);
  });

  it('keeps a chosen archived area visible, first', () => {
    expect(areaOptions(areas, 'old').map((option) => option.label)).toEqual([
      'Old Job',
      'Home',
      'Work',
    ]);
  });
});
