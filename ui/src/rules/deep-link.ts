import type { TaskStatus } from '../platform';
import { parseDateString } from '../text/dates';
import { isTaskStatus } from '../text/statuses';
import { FIXED_VIEWS, type FixedViewId } from './fixed-views';

/** The views a link may show by name: the fixed views by id, and the No Area folder. */
export type LinkView = FixedViewId | 'no-area';
export const LINK_VIEWS: readonly LinkView[] = [...FIXED_VIEWS.map((view) => view.id), 'no-area'];

/** What a `new` link asks for; each field only when it was usable. */
export interface NewTaskLinkOptions {
  title?: string;
  status?: TaskStatus;
  due?: string;
  scheduled?: string;
  deferUntil?: string;
  project?: string;
  area?: string;
  body?: string;
}

/** One parsed `pellix://` link. `invalid` carries the reason, for the log. */
export type DeepLinkCommand =
  | { kind: 'open-path'; path: string }
  | { kind: 'open-view'; view: LinkView }
  | { kind: 'new'; options: NewTaskLinkOptions }
  | { kind: 'invalid'; reason: string };

const SCHEME = 'pellix://';
const DATE = /^\d{4}-\d{2}-\d{2}$/;

const invalid = (reason: string): DeepLinkCommand => ({ kind: 'invalid', reason });

/**
 * Reads a query as HTML forms encode it: "+" is a space and percent escapes are decoded.
 * The first of repeated names wins. Returns null when an escape is malformed.
 */
function parseQuery(query: string): Map<string, string> | null {
  const parameters = new Map<string, string>();
  for (const pair of query.split('&')) {
    if (pair === '') continue;
    const equals = pair.indexOf('=');
    const rawName = equals < 0 ? pair : pair.slice(0, equals);
    const rawValue = equals < 0 ? '' : pair.slice(equals + 1);
    let name: string;
    let value: string;
    try {
      name = decodeURIComponent(rawName.replace(/\+/g, ' '));
      value = decodeURIComponent(rawValue.replace(/\+/g, ' '));
    } catch {
      return null;
    }
    if (!parameters.has(name)) parameters.set(name, value);
  }
  return parameters;
}

/** A POSIX path from the root, a Windows drive path or a UNC path. */
function isAbsolutePath(path: string): boolean {
  return path.startsWith('/') || /^[A-Za-z]:[\\/]/.test(path) || path.startsWith('\\\\');
}

/** A date parameter is usable when it is written YYYY-MM-DD and names a real day. */
function usableDate(value: string | undefined): string | undefined {
  if (value === undefined || !DATE.test(value)) return undefined;
  return parseDateString(value) ? value : undefined;
}

const nonEmpty = (value: string | undefined) =>
  value !== undefined && value.trim() !== '' ? value : undefined;

function parseOpen(parameters: Map<string, string>): DeepLinkCommand {
  const path = parameters.get('path');
  const view = parameters.get('view');
  if (path !== undefined && view !== undefined) return invalid('open with both path and view');
  if (path !== undefined)
    return isAbsolutePath(path)
      ? { kind: 'open-path', path }
      : invalid(`open path is not absolute: ${path}`);
  if (view !== undefined)
    return (LINK_VIEWS as readonly string[]).includes(view)
      ? { kind: 'open-view', view: view as LinkView }
      : invalid(`unknown view: ${view}`);
  return invalid('open without path or view');
}

function parseNew(parameters: Map<string, string>): DeepLinkCommand {
  const status = parameters.get('status');
  const candidates: NewTaskLinkOptions = {
    title: nonEmpty(parameters.get('title')),
    status: isTaskStatus(status) ? status : undefined,
    due: usableDate(parameters.get('due')),
    scheduled: usableDate(parameters.get('scheduled')),
    deferUntil: usableDate(parameters.get('defer-until')),
    project: nonEmpty(parameters.get('project')),
    area: nonEmpty(parameters.get('area')),
    body: nonEmpty(parameters.get('body')),
  };
  // Unusable parameters are dropped without a word: the link still creates a task.
  const options = Object.fromEntries(
    Object.entries(candidates).filter(([, value]) => value !== undefined),
  ) as NewTaskLinkOptions;
  return { kind: 'new', options };
}

/** Parses one link text. The command name is case-sensitive; the scheme is not. */
export function parseDeepLink(link: string): DeepLinkCommand {
  if (link.slice(0, SCHEME.length).toLowerCase() !== SCHEME) return invalid('not a pellix link');
  // A fragment is not part of the query (a "#" inside a value arrives percent-encoded).
  const rest = link.slice(SCHEME.length).split('#')[0]!;
  const mark = rest.indexOf('?');
  const command = mark < 0 ? rest : rest.slice(0, mark);
  const parameters = parseQuery(mark < 0 ? '' : rest.slice(mark + 1));
  if (!parameters) return invalid('malformed percent escape');
  switch (command) {
    case 'open':
      return parseOpen(parameters);
    case 'new':
      return parseNew(parameters);
    default:
      return invalid(`unknown command: ${command}`);
  }
}
