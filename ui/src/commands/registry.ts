import type { Command, CommandContext, CommandResult, Translate } from './types';

export const DYNAMIC_PREFIX = '_dynamic:';

// A Map keeps insertion order, and `set` on a known key keeps the first position.
const registry = new Map<string, Command>();

export function registerCommands(list: readonly Command[]): void {
  for (const command of list) registry.set(command.id, command);
}

/** For tests: forget every registered command. */
export function clearCommands(): void {
  registry.clear();
}

export function dynamicLabel(text: string): string {
  return DYNAMIC_PREFIX + text;
}

export function getCommandLabel(command: Command, translate: Translate): string {
  return command.labelKey.startsWith(DYNAMIC_PREFIX)
    ? command.labelKey.slice(DYNAMIC_PREFIX.length)
    : translate(command.labelKey);
}

const navigateKeywords = (kind: string, title: string) => [
  kind,
  'navigate',
  'go',
  title.toLowerCase(),
];

/** One command per active area, then one per active project, in cache order. */
export function dynamicCommands(context: CommandContext): Command[] {
  const areas = context
    .getAreas()
    .filter((area) => area.status !== 'archived')
    .map<Command>((area) => ({
      id: `navigate-area-${area.id}`,
      labelKey: dynamicLabel(area.title),
      group: 'areas',
      keywords: navigateKeywords('area', area.title),
      execute: (ctx) => ctx.navigateToArea(area.id),
    }));
  const projects = context
    .getProjects()
    .filter((project) => project.status !== 'done' && project.status !== 'paused')
    .map<Command>((project) => ({
      id: `navigate-project-${project.id}`,
      labelKey: dynamicLabel(project.title),
      group: 'projects',
      keywords: navigateKeywords('project', project.title),
      execute: (ctx) => ctx.navigateToProject(project.id),
    }));
  return [...areas, ...projects];
}

const isAvailable = (command: Command, context: CommandContext) =>
  !command.isAvailable || command.isAvailable(context);

function matchesQuery(command: Command, query: string, translate: Translate): boolean {
  const label = getCommandLabel(command, translate).toLowerCase();
  const description = command.descriptionKey ? translate(command.descriptionKey).toLowerCase() : '';
  const keywords = (command.keywords ?? []).join(' ').toLowerCase();
  return label.includes(query) || description.includes(query) || keywords.includes(query);
}

/**
 * The registered commands then the dynamic ones, keeping those available in the context;
 * a non-blank query (lower-cased, not trimmed) keeps those whose label, description or
 * keywords hold it.
 */
export function getAllCommands(
  context: CommandContext,
  query = '',
  translate?: Translate,
): Command[] {
  const all = [...registry.values(), ...dynamicCommands(context)].filter((command) =>
    isAvailable(command, context),
  );
  if (query.trim() === '' || !translate) return all;
  const needle = query.toLowerCase();
  return all.filter((command) => matchesQuery(command, needle, translate));
}

export function findCommand(id: string, context: CommandContext): Command | undefined {
  return registry.get(id) ?? dynamicCommands(context).find((command) => command.id === id);
}

/** Runs a command by id; never throws, the failure is in the result. */
export async function executeCommand(id: string, context: CommandContext): Promise<CommandResult> {
  const command = findCommand(id, context);
  if (!command) return { success: false, error: `Command '${id}' not found` };
  if (!isAvailable(command, context)) {
    return { success: false, error: `Command '${id}' is not available` };
  }
  try {
    await command.execute(context);
    return { success: true };
  } catch (error) {
    const message = error instanceof Error && error.message ? error.message : 'Unknown error';
    return { success: false, error: `Failed to execute command '${id}': ${message}` };
  }
}
