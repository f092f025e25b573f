import type { EntityOption } from '../components/EntityPicker';
import type { Area, Project } from '../platform';
import { isActiveArea } from '../rules/membership';

function withSelectedFirst<T extends { id: string; title: string }>(
  offered: readonly T[],
  all: readonly T[],
  selected: string | null,
): EntityOption[] {
  const chosen = selected === null ? undefined : all.find((entity) => entity.id === selected);
  const missing = chosen && !offered.some((entity) => entity.id === chosen.id) ? [chosen] : [];
  return [...missing, ...offered].map((entity) => ({ value: entity.id, label: entity.title }));
}

/** Projects not done; a chosen done project stays visible as the first option. */
export function projectOptions(projects: readonly Project[], selected: string | null) {
  return withSelectedFirst(
    projects.filter((project) => project.status !== 'done'),
    projects,
    selected,
  );
}

/**
 * Every area that is not archived, as the sidebar lists them (an area may have no status at
 * all); a chosen archived area stays visible as the first option.
 */
export function areaOptions(areas: readonly Area[], selected: string | null) {
  return withSelectedFirst(areas.filter(isActiveArea), areas, selected);
}
