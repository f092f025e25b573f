import { countReferences } from '../state/container-actions';
import { translate } from '../text/i18n';
import type { Command, CommandContext, ContainerTarget } from './types';

/** The context menu's area or project, else the area or project page on screen. */
export function targetContainer(context: CommandContext): ContainerTarget | null {
  const target = context.getContextMenuTarget();
  if (target) return target.type === 'task' ? null : target;
  return context.getShownContainer();
}

const containerTest = (type?: ContainerTarget['type']) => (context: CommandContext) => {
  const target = targetContainer(context);
  return target !== null && (type === undefined || target.type === type);
};

async function create(context: CommandContext, type: ContainerTarget['type']): Promise<void> {
  // A project starts in the area it was asked for from, if any.
  const target = type === 'project' ? targetContainer(context) : null;
  const areaTitle = target?.type === 'area' ? target.entity.title : null;
  const error = await context.createContainer(type, areaTitle);
  if (error !== null)
    context.showToast(translate('commands.newContainer.error', { error }), 'error');
}

async function remove(context: CommandContext, type: ContainerTarget['type']): Promise<void> {
  const target = targetContainer(context);
  if (target === null || target.type !== type) return;
  const counts = countReferences(
    type,
    target.entity.title,
    context.getTasks(),
    context.getProjects(),
  );
  const key = type === 'area' ? 'deleteArea' : 'deleteProject';
  const confirmed = await context.confirm({
    title: translate(`commands.${key}.confirmTitle`, { title: target.entity.title }),
    message: translate(`commands.${key}.confirmMessage`, counts),
    confirmLabel: translate(`commands.${key}.confirmButton`),
  });
  if (!confirmed) return;
  const error = await context.deleteContainer(target);
  if (error !== null) context.showToast(translate(`commands.${key}.error`, { error }), 'error');
  else context.showToast(translate(`commands.${key}.success`), 'success');
}

export const containerCommands: Command[] = [
  {
    id: 'new-area',
    labelKey: 'commands.newArea.label',
    descriptionKey: 'commands.newArea.description',
    group: 'file',
    keywords: ['create', 'add', 'area'],
    surfaces: { appMenu: 'File' },
    execute: (context) => create(context, 'area'),
  },
  {
    id: 'new-project',
    labelKey: 'commands.newProject.label',
    descriptionKey: 'commands.newProject.description',
    group: 'file',
    keywords: ['create', 'add', 'project'],
    surfaces: { appMenu: 'File', contextMenu: ['area'] },
    execute: (context) => create(context, 'project'),
  },
  {
    id: 'rename-container',
    labelKey: 'commands.renameContainer.label',
    descriptionKey: 'commands.renameContainer.description',
    group: 'file',
    shortcut: 'F2',
    keywords: ['rename', 'title', 'project', 'area'],
    surfaces: { contextMenu: ['project', 'area'] },
    isAvailable: containerTest(),
    execute: (context) => {
      const target = targetContainer(context);
      if (target) context.editContainerTitle(target);
    },
  },
  {
    id: 'delete-project',
    labelKey: 'commands.deleteProject.label',
    descriptionKey: 'commands.deleteProject.description',
    group: 'file',
    keywords: ['remove', 'trash', 'project'],
    surfaces: { contextMenu: ['project'] },
    isAvailable: containerTest('project'),
    execute: (context) => remove(context, 'project'),
  },
  {
    id: 'delete-area',
    labelKey: 'commands.deleteArea.label',
    descriptionKey: 'commands.deleteArea.description',
    group: 'file',
    keywords: ['remove', 'trash', 'area'],
    surfaces: { contextMenu: ['area'] },
    isAvailable: containerTest('area'),
    execute: (context) => remove(context, 'area'),
  },
];
