import { beforeEach, describe, expect, it } from 'vitest';
import { HISTORY_LIMIT, useNavigationStore, type KnownEntities } from './navigation-store';
import type { Selection } from './selection';

const store = () => useNavigationStore.getState();
const inbox: Selection = { type: 'nav', id: 'inbox' };
const calendar: Selection = { type: 'nav', id: 'calendar' };
const project = (id: string): Selection => ({ type: 'project', id });
const area = (id: string): Selection => ({ type: 'area', id });
const known = (areaIds: string[] = [], projectIds: string[] = []): KnownEntities => ({
  areaIds: new Set(areaIds),
  projectIds: new Set(projectIds),
});

beforeEach(() => store().resetNavigation());

describe('navigate', () => {
  it('ignores the current selection, also for an equal record', () => {
    store().navigate(project('p1'));
    store().navigate({ type: 'project', id: 'p1' });
    expect(store().history).toEqual([{ type: 'nav', id: 'today' }]);
    expect(store().future).toEqual([]);
  });

  it('keeps the 50 most recent previous selections after 60 navigations', () => {
    for (let index = 1; index <= 60; index++) store().navigate(project(`p${index}`));
    expect(store().history).toHaveLength(HISTORY_LIMIT);
    expect(store().history[0]).toEqual(project('p10'));
    expect(store().history.at(-1)).toEqual(project('p59'));
    expect(store().selection).toEqual(project('p60'));
  });

  it('empties the forward list', () => {
    store().navigate(inbox);
    store().goBack(known());
    expect(store().canGoForward()).toBe(true);
    store().navigate(calendar);
    expect(store().future).toEqual([]);
  });
});

describe('back and forward', () => {
  it('skips a vanished project, drops it, and puts the current view in front of future', () => {
    store().navigate(inbox);
    store().navigate(project('gone'));
    store().navigate(calendar);
    store().goBack(known());
    expect(store().selection).toEqual(inbox);
    expect(store().history).toEqual([{ type: 'nav', id: 'today' }]);
    expect(store().future).toEqual([calendar]);
  });

  it('empties history and stays when every entry names a vanished entity', () => {
    useNavigationStore.setState({ selection: inbox, history: [area('a'), project('p')] });
    store().goBack(known());
    expect(store().selection).toEqual(inbox);
    expect(store().history).toEqual([]);
    expect(store().future).toEqual([]);
  });

  it('goes forward past vanished entries and keeps the rest of the future', () => {
    useNavigationStore.setState({
      selection: inbox,
      history: [],
      future: [project('gone'), area('a1'), calendar],
    });
    store().goForward(known(['a1']));
    expect(store().selection).toEqual(area('a1'));
    expect(store().future).toEqual([calendar]);
    expect(store().history).toEqual([inbox]);
  });

  it('empties the future and stays when nothing ahead is valid', () => {
    useNavigationStore.setState({ selection: inbox, future: [project('x')] });
    store().goForward(known());
    expect(store().selection).toEqual(inbox);
    expect(store().future).toEqual([]);
  });

  it('keeps history at 50 when going forward', () => {
    const full = Array.from({ length: HISTORY_LIMIT }, (_, index) => project(`p${index}`));
    useNavigationStore.setState({ selection: inbox, history: full, future: [calendar] });
    store().goForward(
      known(
        [],
        full.map((entry) => (entry as { id: string }).id),
      ),
    );
    expect(store().history).toHaveLength(HISTORY_LIMIT);
    expect(store().history.at(-1)).toEqual(inbox);
  });
});
