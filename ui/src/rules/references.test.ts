import { describe, expect, it } from 'vitest';
import { findReferenced, referencedTitles, refersTo, unwrapReference } from './references';

describe('unwrapReference', () => {
  it.each([
    ['[[Work]]', 'Work'],
    ['  [[ Work ]]  ', 'Work'],
    ['[[Work|Job]]', 'Work'],
    ['[[Work#Q1|Job]]', 'Work'],
    ['[[Work#Q1]]', 'Work'],
    ['Work', 'Work'],
    ['[[]]', '[[]]'],
    ['[[|alias]]', '[[|alias]]'],
    ['[[Work', '[[Work'],
  ])('%j unwraps to %j', (reference, expected) => {
    expect(unwrapReference(reference)).toBe(expected);
  });
});

describe('refersTo', () => {
  it.each([
    ['[[Home]]', 'Home', true],
    ['Home', 'Home', true],
    ['[[Home Renovation]]', 'Home', false],
    ['[[Homework]]', 'Work', false],
    ['[[home]]', 'Home', false],
    ['[[Home|My house]]', 'Home', true],
    ['[[Home#Kitchen]]', 'Home', true],
    ['[[folder/Home]]', 'Home', true],
    ['folder/sub/Home.md', 'Home', true],
    ['Home.md', 'Home', true],
    ['[[areas\\Home.md|house]]', 'Home', true],
    ['[[Q1/Q2 plans]]', 'Q1/Q2 plans', true],
    ['[[folder/Home Renovation]]', 'Home', false],
    ['', 'Home', false],
    [null, 'Home', false],
  ])('%j names %j: %s', (reference, title, expected) => {
    expect(refersTo(reference, title)).toBe(expected);
    // The titles an index files the reference under agree with the rule.
    expect(referencedTitles(reference).includes(title)).toBe(expected);
  });
});

describe('findReferenced', () => {
  const entities = [{ title: 'Home Renovation' }, { title: 'a/Home' }, { title: 'Home' }];

  it('prefers the exact title over the file name and ignores longer titles', () => {
    expect(findReferenced(entities, '[[a/Home]]')).toBe(entities[1]);
    expect(findReferenced(entities, '[[b/Home]]')).toBe(entities[2]);
    expect(findReferenced(entities, 'Home')).toBe(entities[2]);
    expect(findReferenced(entities, '[[Garden]]')).toBeUndefined();
    expect(findReferenced(entities, null)).toBeUndefined();
  });
});
