import { CalendarDays, CircleDashed, Flag, FolderOpen, Snowflake } from 'lucide-react';
import { useMemo } from 'react';
import { useText } from '../../text/use-text';
import { EntityPicker } from '../../components/EntityPicker';
import { StatusPicker } from '../../components/card/StatusPicker';
import { DateChip } from '../../components/date-picker/DateChip';
import { ReminderChip } from '../../components/date-picker/ReminderChip';
import { useEntitySelectors } from '../../data/use-entity-selectors';
import { useVaultData } from '../../data/use-vault-data';
import type { Task, TaskUpdate } from '../../platform';
import { currentEntity, pickerOptions } from './picker-options';
import { RepeatChip } from './RepeatChip';

export type OpenPicker = 'status' | 'scheduled' | 'due' | 'defer' | null;

interface DetailFieldsProps {
  task: Task;
  send: (update: Omit<TaskUpdate, 'id'>) => void;
  openPicker: OpenPicker;
  setOpenPicker: (picker: OpenPicker) => void;
}

/** Project and area pickers, the status picker, the three date chips and the Remind and Repeat chips. */
export function DetailFields({ task, send, openPicker, setOpenPicker }: DetailFieldsProps) {
  const t = useText();
  const { projects, areas } = useVaultData();
  const selectors = useEntitySelectors();

  const project = currentEntity(projects, task.project);
  const area = currentEntity(areas, task.area);
  const projectOptions = useMemo(
    () => pickerOptions(selectors.getActiveProjects(), project),
    [selectors, project],
  );
  const areaOptions = useMemo(
    () => pickerOptions(selectors.getActiveAreas(), area),
    [selectors, area],
  );

  const titleOf = (entities: readonly { id: string; title: string }[], id: string | null) =>
    id === null ? '' : (entities.find((entity) => entity.id === id)?.title ?? '');

  const picker = (name: Exclude<OpenPicker, null>) => ({
    open: openPicker === name,
    onOpenChange: (open: boolean) => setOpenPicker(open ? name : null),
  });

  return (
    <div className="flex flex-col gap-1 px-3">
      <div className="flex flex-wrap gap-x-2 gap-y-0.5">
        <div className="min-w-[8rem] flex-1">
          <EntityPicker
            value={project?.id ?? null}
            options={projectOptions}
            onChange={(id) => send({ project: titleOf(projects, id) })}
            icon={<CircleDashed size={14} className="text-[var(--status-planning)]" />}
            placeholder={t('taskDetail.projectPlaceholder')}
            emptyText={t('taskDetail.noProjects')}
            label={t('taskDetail.project')}
            testId="detail-project"
          />
        </div>
        <div className="min-w-[8rem] flex-1">
          <EntityPicker
            value={area?.id ?? null}
            options={areaOptions}
            onChange={(id) => send({ area: titleOf(areas, id) })}
            icon={<FolderOpen size={14} className="text-[var(--heading-teal-dot)]" />}
            placeholder={t('taskDetail.areaPlaceholder')}
            emptyText={t('taskDetail.noAreas')}
            label={t('taskDetail.area')}
            testId="detail-area"
          />
        </div>
      </div>
      <div className="flex flex-wrap items-center justify-between gap-1 px-1">
        <StatusPicker
          status={task.status}
          onChange={(status) => send({ status })}
          {...picker('status')}
        />
        {/* Empty chips show their icon alone, so the three stay on one line in a narrow panel. */}
        <div className="flex flex-nowrap items-center gap-0.5">
          <DateChip
            icon={CalendarDays}
            value={task.scheduled}
            onChange={(value) => send({ scheduled: value ?? '' })}
            tooltip={t('dateChip.scheduled')}
            variant="scheduled"
            testId="detail-scheduled"
            iconOnlyWhenEmpty
            {...picker('scheduled')}
          />
          <DateChip
            icon={Flag}
            value={task.due}
            onChange={(value) => send({ due: value ?? '' })}
            tooltip={t('dateChip.due')}
            variant="due"
            testId="detail-due"
            iconOnlyWhenEmpty
            {...picker('due')}
          />
          <DateChip
            icon={Snowflake}
            value={task.deferUntil}
            onChange={(value) => send({ deferUntil: value ?? '' })}
            tooltip={t('dateChip.defer')}
            variant="defer"
            testId="detail-defer"
            iconOnlyWhenEmpty
            {...picker('defer')}
          />
          <ReminderChip
            value={task.reminder}
            onChange={(value) => send({ reminder: value ?? '' })}
            testId="detail-remind"
            iconOnlyWhenEmpty
          />
          <RepeatChip task={task} send={send} />
        </div>
      </div>
    </div>
  );
}
